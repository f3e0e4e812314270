#pragma once
// The hex view of the preview frame: the document's dump lines in a fixed-pitch font, scrolled by
// line so that a file of any size scrolls, with its text size, its context menu (Shift+F10 too),
// the normal preview again, the file's own program, and printing.
#include <cstdint>
#include <functional>

#include <wx/window.h>

#include "harrowg9/preview/hex_document.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CHexView : public wxWindow {
 public:
  explicit CHexView(wxWindow* parent);

  // The document shown (kept by the caller); its counts go to the status texts.
  void ShowDocument(const CHarrowgleamDoc& document);
  // The has-data flag: "P&review" is offered once the document is shown.
  void EnableCopy(bool enabled) { hasData_ = enabled; }
  // The status texts (byte count, line count) go here.
  void SetStatusWriter(std::function<void(int pane, const std::string& text)> writer) { status_ = std::move(writer); }

  bool IsCommandEnabled(platform::UINT id) const;
  void OnCommand(platform::UINT id);
  int TextSize() const { return textSize_; }
  std::uint64_t TopLine() const { return topLine_; }

 private:
  void MakeFont();
  void OnUpdate();
  void OnPaint();
  void ScrollToLine(std::int64_t line);
  int VisibleLines() const;
  void SyncScrollBar();
  void ShowContextMenu(wxPoint at);

  const CHarrowgleamDoc* document_ = nullptr;
  std::function<void(int, const std::string&)> status_;
  wxFont font_;
  int textSize_;
  int lineHeight_ = 1;
  int charWidth_ = 1;
  std::uint64_t lines_ = 0;
  std::uint64_t topLine_ = 0;
  int leftColumn_ = 0;
  // Lines per scroll-bar step, so that any line count fits the bar's range.
  std::uint64_t linesPerStep_ = 1;
  bool hasData_ = false;
};

}  // namespace harrowg9
