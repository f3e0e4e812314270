#pragma once
// The prompter of tests: answers are queued before the code under test runs; each question
// takes the next answer, which must be of the same kind (and, when given, its text must appear
// in the question). Every question is recorded in order for the test to read back. A question
// with no fitting answer, or answers left unasked when the prompter goes, is a failure reported
// to the failure handler (by default: printed, then the process aborts).
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/prompter.h"

namespace platform {

class ScriptedPrompter : public Prompter {
 public:
  using FailureHandler = std::function<void(const std::string& message)>;

  struct Question {
    std::variant<MessageBoxRequest, TaskDialogRequest, FileDialogRequest, FolderPickRequest,
                 FontPickRequest, PrintSetupRequest, PasswordRequest, PrintDialogRequest>
        request;
    // "message box: <caption>: <text>" and the like, for failure messages and quick checks.
    std::string summary;
  };

  explicit ScriptedPrompter(FailureHandler onFailure = {});
  ~ScriptedPrompter() override;

  // Queue answers. expectedText, when not empty, must occur in the question's texts.
  void AnswerMessageBox(int button, std::string expectedText = {});
  void AnswerTaskDialog(TaskDialogResult result, std::string expectedText = {});
  void AnswerFileDialog(std::vector<std::string> paths, int filterIndex = 1);
  void CancelFileDialog();
  void AnswerFolder(std::string folder);
  void CancelFolder();
  void AnswerFont(const LOGFONT& font);
  void CancelFont();
  void AnswerPrintSetup(PrintSetupSettings settings);
  void CancelPrintSetup();
  void AnswerPrintDialog(PrintDialogSettings settings);
  void CancelPrintDialog();
  void AnswerPassword(std::string password, bool save);
  void CancelPassword();

  std::vector<Question> Asked() const;
  std::size_t PendingAnswers() const;

  int MessageBox(const MessageBoxRequest& request) override;
  bool TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) override;
  bool FileDialog(const FileDialogRequest& request, FileDialogResult& result) override;
  bool PickFolder(const FolderPickRequest& request, std::string& folder) override;
  bool ChooseFont(const FontPickRequest& request, LOGFONT& chosen) override;
  bool PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) override;
  bool PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) override;
  bool AskPassword(const PasswordRequest& request, PasswordAnswer& answer) override;

 private:
  enum class Kind { MessageBox, TaskDialog, FileDialog, Folder, Font, PrintSetup, Password, PrintDialog };

  struct Answer {
    explicit Answer(Kind answerKind = Kind::MessageBox) : kind(answerKind) {}
    Kind kind;
    bool chosen = true;
    std::string expectedText;
    int button = 0;
    TaskDialogResult taskDialog;
    FileDialogResult file;
    std::string folder;
    LOGFONT font;
    PrintSetupSettings print;
    PrintDialogSettings printDialog;
    PasswordAnswer password;
  };

  void Queue(Answer answer);
  // Records the question and takes the next answer if it fits; reports a failure otherwise.
  bool Take(Kind kind, Question question, const std::string& searchable, Answer& answer);

  FailureHandler onFailure_;
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<Question> asked_;
};

}  // namespace platform
