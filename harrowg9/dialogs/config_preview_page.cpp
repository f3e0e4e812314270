/*
 * Copies the process-wide preview options into the page's members and, on OK, carries them back.
 * OK starts from a fresh read of the options, changes the fields the page shows while writing
 * their settings, and hands the whole set over in one last call.
 */
#include "harrowg9/dialogs/config_preview_page.h"

#include "harrowg9/core/preview_options.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigPreviewPage::CConfigPreviewPage(int writeProfile)
    : COptionPage(28, "Preview", writeProfile) {
  const PreviewProcessOptions options = GetPreviewProcessOptions();
  // The page shows the opposite of two option flags: a set noPreview gives 0 here and a set
  // videoWindow gives m_nVideoFit 0. OnOK must invert both again.
  m_bSingleClickView = !options.noPreview;
  m_strFontName = options.textFont.lfFaceName;
  m_nSizeUnit = options.block.sizeUnit;
  m_bFitImage = options.block.scale;
  m_bSizeLimit = options.block.limitOn;
  m_bWordWrap = options.block.textWrap;
  m_nVideoFit = !options.block.videoWindow;
  m_bSoundOff = options.block.soundOff;
  m_textFont = options.textFont;
  m_nSizeLimit = options.block.sizeNumber;
  m_bSkipTypes = options.skipTypes;
  m_strSkipTypes = options.skipTypeText;
}

// Only face and height go back to the defaults; weight, italics and the other font fields stay as
// last chosen.
void CConfigPreviewPage::OnDefaultFont() {
  m_strFontName = DefaultText(kTextFontName);
  SetFaceName(m_textFont, m_strFontName);
  m_textFont.lfHeight = DefaultInt(kTextFontSize);
  m_bFontChanged = 1;
}

void CConfigPreviewPage::OnFontChosen(const LOGFONT& font) {
  m_textFont = font;
  m_strFontName = font.lfFaceName;
  m_bFontChanged = 1;
}

BOOL CConfigPreviewPage::OnOK() {
  // Checked ahead of the write flag, so a bad size keeps the sheet open even when nothing would be
  // stored.
  if (!CheckRange(m_nSizeLimit, 0, 1023)) return FALSE;
  if (!m_bWriteProfile) return TRUE;
  // Read again rather than kept from the constructor, so options this page does not show keep
  // their present values.
  PreviewProcessOptions options = GetPreviewProcessOptions();
  GlobalOptionBlock& block = options.block;
  block.videoWindow = !m_nVideoFit;
  block.scale = m_bFitImage;
  block.textWrap = m_bWordWrap;
  block.soundOff = m_bSoundOff;
  block.limitOn = m_bSizeLimit;
  block.sizeUnit = m_nSizeUnit;
  block.sizeNumber = m_nSizeLimit;
  WriteSetting(kVideoWindow, block.videoWindow);
  WriteSetting(kScale, block.scale);
  WriteSetting(kTextWrap, block.textWrap);
  WriteSetting(kSoundOff, block.soundOff);
  WriteSetting(kLimit, block.limitOn);
  WriteSetting(kUnit, block.sizeUnit);
  WriteSetting(kSize, block.sizeNumber);

  options.skipTypes = m_bSkipTypes;
  WriteSetting(kSkipPreviewType, m_bSkipTypes);
  if (!m_strSkipTypes.empty() && m_strSkipTypes.back() != ';') m_strSkipTypes += ';';
  options.skipTypeText = m_strSkipTypes;
  WriteSettingText(kSkipPreviewTypeEdit, m_strSkipTypes);

  // Size 5 with unit 2 gives 5 * 1000000 = 5000000 bytes. A unit outside 0..2 counts as 0, which
  // is 1000 bytes each.
  if (m_nSizeLimit && m_bSizeLimit) {
    static constexpr long long kUnitBytes[] = {1000, 1, 1000000};
    const int unit = m_nSizeUnit >= 0 && m_nSizeUnit <= 2 ? m_nSizeUnit : 0;
    block.sizeLimitBytes = m_nSizeLimit * kUnitBytes[unit];
  }
  if (m_bFontChanged) {
    options.textFont = m_textFont;
    WriteSetting(kTextFontSize, m_textFont.lfHeight);
    WriteSettingText(kTextFontName, m_textFont.lfFaceName);
  }
  options.noPreview = !m_bSingleClickView;
  WriteSetting(kNoPreview, options.noPreview);
  SetPreviewProcessOptions(options);
  return TRUE;
}

}  // namespace harrowg9
