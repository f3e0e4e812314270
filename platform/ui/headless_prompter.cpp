/*
 * Settles each question from its own request, without waiting: a declared answer if there is one,
 * otherwise a default or a cancel. A method picks the answer first, then writes one log line with
 * the question and, as a rule, the answer in square brackets. A cancelled question returns false
 * and leaves the caller's output object as it was. Apart from the sink there is no state and no
 * lock, so questions from several threads call the sink at the same time.
 */
#include "platform/ui/headless_prompter.h"

#include <algorithm>

namespace platform {

namespace {

// "Caption: text" when there is a caption.
std::string Titled(std::string_view title, std::string_view text) {
  std::string line = title.empty() ? std::string() : std::string(title) + ": ";
  return line + OneLine(text);
}

std::string Joined(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& path : paths) out += (out.empty() ? "" : "; ") + path;
  return out;
}

}  // namespace

HeadlessPrompter::HeadlessPrompter(LogSink log) : log_(std::move(log)) {}

int HeadlessPrompter::MessageBox(const MessageBoxRequest& request) {
  const std::vector<int> buttons = MessageBoxButtons(request.type);
  // A declared answer counts only if the box has that button: 0, or IDYES on an MB_OKCANCEL box,
  // falls back to the default button.
  const bool declared = std::find(buttons.begin(), buttons.end(), request.unattendedAnswer) != buttons.end();
  const int answer = declared ? request.unattendedAnswer : MessageBoxDefaultButton(request.type);
  std::string line = Titled(request.caption, request.text);
  // A box with a single button offers no choice, so its log line names no answer.
  if (buttons.size() > 1) line += " [" + ButtonName(answer) + "]";
  log_(line);
  return answer;
}

bool HeadlessPrompter::TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) {
  result = request.unattendedAnswer ? *request.unattendedAnswer : TaskDialogDefaultResult(request);
  std::string text = request.mainInstruction;
  if (!request.content.empty()) text += (text.empty() ? "" : " ") + request.content;
  std::string line = Titled(request.windowTitle, text);
  // The request's own buttons are searched first, so the log shows the text the dialog would;
  // other ids go through ButtonName, which gives "#n" for an unknown one.
  const auto chosen = std::find_if(request.buttons.begin(), request.buttons.end(),
                                   [&](const TaskDialogButton& button) { return button.id == result.button; });
  line += " [" + (chosen != request.buttons.end() ? OneLine(chosen->text) : ButtonName(result.button)) + "]";
  log_(line);
  return true;
}

bool HeadlessPrompter::FileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  const char* kind = request.save ? "Save file" : "Open file";
  if (request.unattendedAnswer.empty()) {
    log_(Titled(kind, request.title) + " [Cancel]");
    return false;
  }
  result.paths = request.unattendedAnswer;
  // Without multiple selection only the first declared path is kept. The empty case has returned
  // above, so resize(1) can only shorten the list, never add an empty path.
  if (!(request.flags & OFN_ALLOWMULTISELECT)) result.paths.resize(1);
  result.filterIndex = request.filterIndex;
  log_(Titled(kind, request.title) + " [" + Joined(result.paths) + "]");
  return true;
}

bool HeadlessPrompter::PickFolder(const FolderPickRequest& request, std::string& folder) {
  if (request.unattendedAnswer.empty()) {
    log_(Titled("Pick folder", request.title) + " [Cancel]");
    return false;
  }
  folder = request.unattendedAnswer;
  log_(Titled("Pick folder", request.title) + " [" + folder + "]");
  return true;
}

bool HeadlessPrompter::ChooseFont(const FontPickRequest&, LOGFONT&) {
  log_("Choose font [Cancel]");
  return false;
}

bool HeadlessPrompter::PrintSetup(const PrintSetupRequest&, PrintSetupSettings&) {
  log_("Print setup [Cancel]");
  return false;
}

bool HeadlessPrompter::PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) {
  log_("Print [OK]");
  chosen = request.settings;
  return true;
}

bool HeadlessPrompter::AskPassword(const PasswordRequest& request, PasswordAnswer&) {
  log_(DescribePasswordRequest(request) + " [Cancel]");
  return false;
}

}  // namespace platform
