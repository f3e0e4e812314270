/*
 * Runs command line tools for GUI tests and reads text from pictures with tesseract.
 * ReadShownDialog captures a dialog, ReadText writes the picture to a temporary PNG, and
 * RunDisplayTool starts the program and collects its output through a temporary file. Events keep
 * running during the wait, so other handlers may run before these functions return.
 */
#include "platform/gui/testing/display_tools.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/gui/testing/gui_test_harness.h"

extern char** environ;

namespace hgtest {

namespace {

constexpr std::chrono::milliseconds kToolTimeout{30000};
constexpr int kReadScale = 3;

// A new file's name in the temporary folder, ending in `suffix`: made under that name itself, so
// nothing is left behind once the caller removes it.
std::string TempPath(const char* suffix) {
  std::string path = wxFileName::GetTempDir().utf8_string() + "/hgtoolXXXXXX" + suffix;
  // mkstemps fills in the six X's in place; the suffix length, 4 for ".png", tells it where they
  // end.
  const int made = mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
  if (made >= 0) close(made);
  return path;
}

}  // namespace

std::optional<std::string> RunDisplayTool(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  const std::string outputPath = TempPath(".out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A file rather than a pipe: the tool cannot block on a full pipe that nobody reads during the
  // wait.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    std::remove(outputPath.c_str());
    return std::nullopt;
  }
  // The tool may wait for this program's windows to answer: keep handling events meanwhile.
  int status = 0;
  bool reaped = false;
  // RunEventsUntil tests the condition once more after its loop. reaped keeps the success, since a
  // second waitpid for a collected child would fail.
  const bool ended = RunEventsUntil(
      [&] { return reaped || (reaped = waitpid(child, &status, WNOHANG) == child); }, kToolTimeout);
  if (!ended) {
    // After the kill the blocking wait collects the child, so no zombie stays.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::ifstream file(outputPath);
  std::ostringstream output;
  output << file.rdbuf();
  std::remove(outputPath.c_str());
  // Partial output of a tool that timed out, crashed or returned an error is dropped.
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output.str();
}

std::string ReadText(const wxImage& picture) {
  if (!picture.IsOk()) return {};
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::string path = TempPath(".png");
  // A 200 by 50 picture is read at 600 by 150.
  const wxImage scaled = picture.Scale(picture.GetWidth() * kReadScale, picture.GetHeight() * kReadScale,
                                       wxIMAGE_QUALITY_BICUBIC);
  if (!scaled.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return {};
  // One thread: on a busy test machine tesseract's own threads only slow it down.
  const std::optional<std::string> read =
      RunDisplayTool({"env", "OMP_THREAD_LIMIT=1", "tesseract", path, "stdout", "--psm", "6"});
  std::remove(path.c_str());
  if (!read) return {};
  std::string text = *read;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f')) text.pop_back();
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.erase(text.begin());
  return text;
}

std::string ReadShownDialog(const wxString& title) {
  // A matching dialog whose capture fails is passed over for the next one.
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog == nullptr || !dialog->IsShown() || dialog->GetTitle() != title) continue;
    wxImage screen;
    if (CaptureScreen(*dialog, screen)) return ReadText(screen);
  }
  return {};
}

}  // namespace hgtest
