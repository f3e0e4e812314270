#pragma once
// The prompter of unattended runs: nobody is there to answer, so every question takes the
// answer the call declared for that case, or its default, and leaves a line in the log.
// Pickers and file dialogs without a declared answer are cancelled, and so are password
// questions. The print dialog takes the settings it starts from (the printer defaults).
#include "platform/ui/log_sink.h"
#include "platform/ui/prompter.h"

namespace platform {

class HeadlessPrompter : public Prompter {
 public:
  explicit HeadlessPrompter(LogSink log);

  int MessageBox(const MessageBoxRequest& request) override;
  bool TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) override;
  bool FileDialog(const FileDialogRequest& request, FileDialogResult& result) override;
  bool PickFolder(const FolderPickRequest& request, std::string& folder) override;
  bool ChooseFont(const FontPickRequest& request, LOGFONT& chosen) override;
  bool PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) override;
  bool PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) override;
  bool AskPassword(const PasswordRequest& request, PasswordAnswer& answer) override;
  bool AnswersItself() const override { return true; }

 private:
  LogSink log_;
};

}  // namespace platform
