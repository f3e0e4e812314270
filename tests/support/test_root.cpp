/*
 * Helpers for test files, shell commands and waiting on other processes. Temporary folders lie
 * below the folder named by HARROWGLEAM_ROOT, so that variable must be set before the first one is
 * made. The file helpers throw on failure, while the shell helpers report it through their return
 * value.
 */
#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace hgtest {

const std::string& Root() {
  // Read once and kept, so later changes to the variable have no effect here.
  static const std::string root = [] {
    const char* value = std::getenv("HARROWGLEAM_ROOT");
    if (!value || !*value) throw std::runtime_error("HARROWGLEAM_ROOT is not set");
    return std::string(value);
  }();
  return root;
}

std::string MakeTempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  // One counter serves all hints: "a" and then "b" give a-1 and b-2. A child sharing its parent's
  // root starts again at 1, so a folder of that name is emptied first.
  fs::path dir = fs::path(Root()) / "tmp" / (hint + "-" + std::to_string(++counter));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string DataPath(const std::string& relative) {
  const char* base = std::getenv("HG_TEST_DATA");
  return (fs::path(base ? base : "tests/data") / relative).string();
}

std::string BinPath(const std::string& name) {
  const char* base = std::getenv("HG_BIN_DIR");
  return (fs::path(base ? base : ".") / name).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot write " + path);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere; each
  // byte keeps the low 8 bits of one draw.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

bool HaveProgram(const std::string& name) {
  if (RunShell("command -v " + ShellQuote(name) + " >/dev/null 2>&1") == 0) return true;
  PeerMissing(name);
  return false;
}

void PeerMissing(const std::string& what) {
  const char* ci = std::getenv("CI");
  // Fatal, so that a test skipped in its fixture's SetUp does not run its body without the peer.
  if (ci != nullptr && std::string_view(ci) == "true")
    FAIL() << what << " is missing: every peer the tests use must be listed in scripts/deps/*.txt";
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // A shell that a signal ended has no exit status and gives -1; a command it cannot find gives
  // 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellOutput(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return "<command failed>";
  std::string out;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
  // Output already read is dropped when the command fails.
  return pclose(pipe) == 0 ? out : std::string("<command failed>");
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so the word is closed, an escaped quote added and
  // the word reopened: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    // The deadline is looked at only after a failed check, so the condition is tried at least
    // once, and a slow condition can run past it.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace hgtest
