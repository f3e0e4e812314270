/*
 * Plays back queued answers strictly in order and records each question asked. The Answer and
 * Cancel methods append to the queue; each dialog method summarises its request and passes it to
 * Take, which checks the front answer and either hands it over or reports a failure. If the
 * failure handler returns, the dialog method gives 0 or false and leaves its output object alone.
 * One mutex guards the queue and the record.
 */
#include "platform/ui/scripted_prompter.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The handler used when the constructor gets an empty one. It ends the process, so the failure
// returns of the dialog methods are reached only with a handler that returns.
void AbortWithMessage(const std::string& message) {
  std::fprintf(stderr, "ScriptedPrompter: %s\n", message.c_str());
  std::abort();
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts)
    if (!part.empty()) out += (out.empty() ? "" : ": ") + OneLine(part);
  return out;
}

}  // namespace

ScriptedPrompter::ScriptedPrompter(FailureHandler onFailure)
    : onFailure_(onFailure ? std::move(onFailure) : FailureHandler(AbortWithMessage)) {}

ScriptedPrompter::~ScriptedPrompter() {
  // Leftover answers mean that fewer questions were asked than scripted. The queue is read without
  // the mutex, so no other thread may still be using the prompter.
  if (!answers_.empty())
    onFailure_(std::to_string(answers_.size()) + " scripted answer(s) were never asked for");
}

void ScriptedPrompter::Queue(Answer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

void ScriptedPrompter::AnswerMessageBox(int button, std::string expectedText) {
  Answer answer(Kind::MessageBox);
  answer.button = button;
  answer.expectedText = std::move(expectedText);
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerTaskDialog(TaskDialogResult result, std::string expectedText) {
  Answer answer(Kind::TaskDialog);
  answer.taskDialog = result;
  answer.expectedText = std::move(expectedText);
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerFileDialog(std::vector<std::string> paths, int filterIndex) {
  Answer answer(Kind::FileDialog);
  answer.file = FileDialogResult{std::move(paths), filterIndex};
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelFileDialog() {
  Answer answer(Kind::FileDialog);
  // A cancel takes its turn in the queue like any other answer: FileDialog removes it and then
  // returns false.
  answer.chosen = false;
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerFolder(std::string folder) {
  Answer answer(Kind::Folder);
  answer.folder = std::move(folder);
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelFolder() {
  Answer answer(Kind::Folder);
  answer.chosen = false;
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerFont(const LOGFONT& font) {
  Answer answer(Kind::Font);
  answer.font = font;
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelFont() {
  Answer answer(Kind::Font);
  answer.chosen = false;
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerPrintSetup(PrintSetupSettings settings) {
  Answer answer(Kind::PrintSetup);
  answer.print = std::move(settings);
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelPrintSetup() {
  Answer answer(Kind::PrintSetup);
  answer.chosen = false;
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerPrintDialog(PrintDialogSettings settings) {
  Answer answer(Kind::PrintDialog);
  answer.printDialog = std::move(settings);
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelPrintDialog() {
  Answer answer(Kind::PrintDialog);
  answer.chosen = false;
  Queue(std::move(answer));
}

void ScriptedPrompter::AnswerPassword(std::string password, bool save) {
  Answer answer(Kind::Password);
  answer.password = PasswordAnswer{std::move(password), save};
  Queue(std::move(answer));
}

void ScriptedPrompter::CancelPassword() {
  Answer answer(Kind::Password);
  answer.chosen = false;
  Queue(std::move(answer));
}

std::vector<ScriptedPrompter::Question> ScriptedPrompter::Asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

std::size_t ScriptedPrompter::PendingAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

// True means that the front answer was moved into the output and removed from the queue. False
// means that the failure handler ran and returned, with the output untouched.
bool ScriptedPrompter::Take(Kind kind, Question question, const std::string& searchable, Answer& answer) {
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the checks, so Asked() also lists the questions that failed.
    asked_.push_back(question);
    if (answers_.empty()) {
      failure = "unexpected " + question.summary;
    } else if (answers_.front().kind != kind) {
      // A mismatch leaves the answer at the front, where the next question is checked against it
      // and the destructor still counts it.
      failure = "asked " + question.summary + " where another kind of question was scripted";
    } else if (!answers_.front().expectedText.empty() &&
               searchable.find(answers_.front().expectedText) == std::string::npos) {
      // The expected text is a case-sensitive part of the searchable text; an empty one accepts
      // any question of the right kind.
      failure = "asked " + question.summary + " where the scripted answer expects \"" +
                answers_.front().expectedText + "\"";
    } else {
      answer = std::move(answers_.front());
      answers_.pop_front();
      return true;
    }
  }
  // Called with the mutex released, so a handler may use Asked() or PendingAnswers() without
  // deadlock.
  onFailure_(failure);
  return false;
}

int ScriptedPrompter::MessageBox(const MessageBoxRequest& request) {
  Answer answer;
  const std::string summary = "message box: " + Joined({request.caption, request.text});
  // The search runs over the raw caption and text, line breaks included, while the summary is
  // flattened. An expected text that spans two lines must therefore contain the break.
  if (!Take(Kind::MessageBox, {request, summary}, request.caption + "\n" + request.text, answer)) return 0;
  return answer.button;
}

bool ScriptedPrompter::TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) {
  Answer answer;
  std::string searchable = request.windowTitle + "\n" + request.mainInstruction + "\n" + request.content;
  // Button texts can be matched too, although the summary leaves them out.
  for (const TaskDialogButton& button : request.buttons) searchable += "\n" + button.text;
  const std::string summary =
      "task dialog: " + Joined({request.windowTitle, request.mainInstruction, request.content});
  if (!Take(Kind::TaskDialog, {request, summary}, searchable, answer)) return false;
  result = answer.taskDialog;
  return true;
}

bool ScriptedPrompter::FileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  Answer answer;
  const std::string summary = std::string(request.save ? "save" : "open") + " file dialog: " + request.title;
  // Take has to run first: it fills the answer whose chosen flag is then read, and it uses up a
  // scripted cancel.
  if (!Take(Kind::FileDialog, {request, summary}, request.title, answer) || !answer.chosen) return false;
  result = answer.file;
  return true;
}

bool ScriptedPrompter::PickFolder(const FolderPickRequest& request, std::string& folder) {
  Answer answer;
  if (!Take(Kind::Folder, {request, "folder picker: " + request.title}, request.title, answer) ||
      !answer.chosen)
    return false;
  folder = answer.folder;
  return true;
}

bool ScriptedPrompter::ChooseFont(const FontPickRequest& request, LOGFONT& chosen) {
  Answer answer;
  // Nothing is searchable here, so a non-empty expected text would always fail; AnswerFont sets
  // none.
  if (!Take(Kind::Font, {request, "font picker"}, {}, answer) || !answer.chosen) return false;
  chosen = answer.font;
  return true;
}

bool ScriptedPrompter::PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) {
  Answer answer;
  if (!Take(Kind::PrintSetup, {request, "print setup"}, {}, answer) || !answer.chosen) return false;
  chosen = answer.print;
  return true;
}

bool ScriptedPrompter::PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) {
  Answer answer;
  if (!Take(Kind::PrintDialog, {request, "print dialog"}, {}, answer) || !answer.chosen) return false;
  chosen = answer.printDialog;
  return true;
}

bool ScriptedPrompter::AskPassword(const PasswordRequest& request, PasswordAnswer& answer) {
  Answer scripted;
  // Serves as both summary and searchable text; the scripted password does not appear in it.
  const std::string description = DescribePasswordRequest(request);
  if (!Take(Kind::Password, {request, "password: " + description}, description, scripted) || !scripted.chosen)
    return false;
  answer = scripted.password;
  return true;
}

}  // namespace platform
