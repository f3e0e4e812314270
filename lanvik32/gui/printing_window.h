#pragma once
// The library's "PRINTING" window on a display: modeless while a job prints, owned by the focus
// window, with the job's title, its printer, a status line and Cancel, held in the block's
// PrintAbortDialog. Cancel stops the job at its next page. Any thread: the window lives on the
// main thread, which serves it while a job on the main thread prints.
#include <string>

#include "lanvik32/print/picture_printing.h"

class wxDialog;

namespace lanvik32 {

class PrintingWindowDialog : public PrintingWindow {
 public:
  void Open(const std::string& title, const std::string& printer) override;
  void ShowStatus(const std::string& text) override;
  void Serve() override;
  void Close() override;

 private:
  wxDialog* dialog_ = nullptr;
};

}  // namespace lanvik32
