#pragma once
// Where a test process keeps its state: a fresh folder named by HARROWGLEAM_ROOT, set by the
// shared test main before any test runs, so no test touches the real home or machine state.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace hgtest {

// The state root of this test process.
const std::string& Root();

// A new empty folder below the root, for one test's files.
std::string MakeTempDir(const std::string& hint = "t");

// A fixture file shipped beside the test's sources (tests/data of the module).
std::string DataPath(const std::string& relative);

// A program or library of the build (the shared output folder).
std::string BinPath(const std::string& name);

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// `size` bytes of noise, the same for the same seed.
std::string RandomBytes(std::size_t size, unsigned seed);

// Peer tools are the programs tests use as oracles and fixture makers. A test that finds one
// missing skips (the test or the check that needs it), except under CI=true: CI installs every
// peer (scripts/deps), so there the missing peer fails the running test instead.
//   if (!hgtest::HaveProgram("arj")) GTEST_SKIP() << "arj is not installed";
// True when the program is on PATH; otherwise PeerMissing(name) and false.
bool HaveProgram(const std::string& name);
// For a peer that is no program (a package's data files): fails the running test under CI=true.
void PeerMissing(const std::string& what);

// Runs a command through the shell; its exit status, or -1 when it did not exit normally.
int RunShell(const std::string& command);

// The command's standard output, or "<command failed>" when it exits non-zero.
std::string ShellOutput(const std::string& command);

// A text as one shell word.
std::string ShellQuote(const std::string& text);

// Looks at the condition until it holds, for what another process or thread does; the deadline
// only guards against a hang. True when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline = std::chrono::seconds(30));

}  // namespace hgtest
