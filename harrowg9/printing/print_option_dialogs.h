#pragma once
// The choices the three print option dialogs (picture, spreadsheet, text) hold before the
// preview prints: read from the settings block and the "Print Options" store when the dialog
// opens, put back by ApplySettings on "Print". The windows (gui/) bind their controls to these
// members.
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "records/viewer_settings_block.h"

namespace harrowg9 {

// Whether the previewed document can be printed through its web view; the preview sets it
// before it opens the text dialog.
inline bool g_bPrintThroughWebView = false;

inline constexpr int kMaxPrintCopies = 9999;

// A control and the string id of its tooltip.
struct PrintOptionTip {
  int control;
  platform::UINT text;
};

// Control ids the three dialogs share.
enum : int {
  IDC_PRINT_HEADERS = 3615,
  IDC_COPIES = 3714,
  IDC_DRIVER_SETUP = 3712,
  IDC_COPIES_SPIN = 1212
};

class CPrintImage {
 public:
  static constexpr int kDialogId = 34;
  explicit CPrintImage(platform::HWND parent = 0);

  // What the dialog shows when it opens.
  void InitDialog();
  void ApplySettings();
  // The control whose number is out of its range (the dialog stays open), or 0.
  int InvalidControl() const;
  static const std::vector<PrintOptionTip>& ToolTips();

  int m_nCopies = 1;
  int m_bPrintHeaders = 0;
  int m_nPlacement = 0;  // 0 best fit, 1 stretch to page, 2 margins, 3 scale
  int m_nScaleX = 1;
  int m_nScaleY = 1;
  std::string m_strBottom;
  std::string m_strLeft;
  std::string m_strRight;
  std::string m_strTop;
  platform::HWND m_parent;
};

class CPrintSpreadsheet {
 public:
  static constexpr int kDialogId = 77;
  explicit CPrintSpreadsheet(platform::HWND parent = 0);

  void InitDialog();
  void ApplySettings();
  int InvalidControl() const;
  static const std::vector<PrintOptionTip>& ToolTips();

  int m_nSheetNumber = 0;
  int m_nCopies = 0;
  int m_bPrintHeaders = 0;
  int m_nPrintRange = -1;  // 0 all sheets, 1 one sheet
  platform::HWND m_parent;
};

class CPrintText {
 public:
  static constexpr int kDialogId = 39;
  explicit CPrintText(platform::HWND parent = 0);

  void InitDialog();
  void ApplySettings();
  void OnDraftOutputClicked(bool checked);
  // The layout, paper, font, tab and header choices, together.
  void EnablePrintOptions(bool enable) { m_bOptionsEnabled = enable; }
  int InvalidControl() const;
  static const std::vector<PrintOptionTip>& ToolTips();

  int m_bDraftOutput = 0;
  int m_bPrintHeaders = 0;
  int m_nLayout = 0;
  int m_nPaperSize = 0;
  int m_nCopies = 1;
  int m_nFontIndex = 0;
  std::string m_strTab = "4";  // at most 2 characters
  std::uint32_t m_dwFlags = 0;
  std::vector<std::string> m_fonts;  // the printer's fixed-pitch families
  std::vector<std::string> m_tabChoices;
  bool m_bOptionsEnabled = true;
  bool m_bWebViewEnabled = false;
  platform::HWND m_parent;
};

// The settings block the dialogs read and fill: the preview host's, or one of the process's
// own before the host has made its block.
ViewerSettingsBlock& PrintOptionsBlock();

}  // namespace harrowg9
