#pragma once
// "Preview": how the preview pane shows files. Loads from the process-wide preview options and,
// on OK, changes them together with the store. No snapshot: Cancel leaves the members as they
// are.
#include <string>

#include "harrowg9/dialogs/option_page.h"
#include "platform/ui/log_font.h"

namespace harrowg9 {

class CConfigPreviewPage : public COptionPage {
 public:
  explicit CConfigPreviewPage(int writeProfile);

  int m_bSingleClickView;
  std::string m_strFontName;
  int m_nSizeUnit;  // 0 KB, 1 bytes, 2 MB
  int m_bFitImage;
  int m_bSizeLimit;
  int m_bWordWrap;
  int m_nVideoFit;  // 1 fit the video in the window
  int m_bSoundOff;
  platform::LOGFONT m_textFont;  // the text font being chosen
  int m_nSizeLimit;              // 0..1023
  int m_bFontChanged = 0;
  int m_bSkipTypes;
  std::string m_strSkipTypes;  // each name or pattern followed by ';'

  // "Default Font": 8-point "MS Sans Serif".
  void OnDefaultFont();
  // The font picker confirmed a font.
  void OnFontChosen(const platform::LOGFONT& font);

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
