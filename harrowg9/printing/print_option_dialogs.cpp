/*
 * Moves print choices between dialog members, the shared settings block and the stored settings.
 * Each dialog follows the same course: InitDialog loads the members, InvalidControl checks the
 * numbers the user may have typed, and ApplySettings writes the members back. ApplySettings does
 * not repeat the range checks, so it should run after InvalidControl has returned 0. The copy
 * count starts again at 1 whenever a dialog is initialised.
 */
#include "harrowg9/printing/print_option_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/dialogs/print_image_settings.h"
#include "harrowg9/dialogs/settings_table.h"

namespace harrowg9 {
namespace {

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

// The host's block is looked up on each call, so the result can change once the host has one.
// Values written to the fallback block are not carried over to the host's block here.
ViewerSettingsBlock& PrintOptionsBlock() {
  static ViewerSettingsBlock ownBlock{};
  ViewerSettingsBlock* host = PreviewHost().settings;
  return host != nullptr ? *host : ownBlock;
}

CPrintImage::CPrintImage(platform::HWND parent) : m_parent(parent) {}

void CPrintImage::InitDialog() {
  using namespace settings;
  ViewerSettingsBlock& block = PrintOptionsBlock();
  // Margins are kept as the stored text, so what the user typed comes back unchanged; the block's
  // float margins are not consulted here.
  m_strTop = ReadSettingText(kTop);
  m_strBottom = ReadSettingText(kBottom);
  m_strLeft = ReadSettingText(kLeft);
  m_strRight = ReadSettingText(kRight);
  // Must come before the reads below, which take placement, scales and header from the block it is
  // given.
  LoadImagePrintSettings(block);
  m_nPlacement = PrintImageIndexFromOption(block.PrintImageOption);
  m_nScaleX = block.PrintScaleX;
  m_nScaleY = block.PrintScaleY;
  m_bPrintHeaders = static_cast<int>(block.PrintHeader);
  block.PrintCopies = 1;
  m_nCopies = block.PrintCopies;
}

void CPrintImage::ApplySettings() {
  using namespace settings;
  ViewerSettingsBlock& block = PrintOptionsBlock();
  block.PrintImageOption = PrintImageOptionFromIndex(m_nPlacement);
  // atof stops at the first character it cannot use: "0.75" gives 0.75, while empty text or "abc"
  // gives 0. The text itself is what gets stored further down.
  block.PrintMarginTop = static_cast<float>(std::atof(m_strTop.c_str()));
  block.PrintMarginBottom = static_cast<float>(std::atof(m_strBottom.c_str()));
  block.PrintMarginLeft = static_cast<float>(std::atof(m_strLeft.c_str()));
  block.PrintMarginRight = static_cast<float>(std::atof(m_strRight.c_str()));
  block.PrintScaleX = static_cast<std::uint16_t>(m_nScaleX);
  block.PrintScaleY = static_cast<std::uint16_t>(m_nScaleY);
  block.PrintCopies = static_cast<std::uint16_t>(m_nCopies);
  block.PrintHeader = static_cast<std::uint32_t>(m_bPrintHeaders);
  WriteSettingText(kBottom, m_strBottom);
  WriteSettingText(kLeft, m_strLeft);
  WriteSettingText(kRight, m_strRight);
  WriteSettingText(kTop, m_strTop);
  SaveImagePrintSettings(block);
}

// Reports the first failure in the order copies, X scale, Y scale: 0 copies gives IDC_COPIES even
// if a scale is wrong too. The scales are checked whatever the placement.
int CPrintImage::InvalidControl() const {
  if (!InRange(m_nCopies, 1, kMaxPrintCopies)) return IDC_COPIES;
  if (!InRange(m_nScaleX, kMinPrintScale, kMaxPrintScale)) return 3706;
  if (!InRange(m_nScaleY, kMinPrintScale, kMaxPrintScale)) return 3708;
  return 0;
}

// Built on the first call and kept for the life of the process, so callers may hold the reference.
// The controls 1, 2, 3712, 3714 and 3615 carry the same string ids in all three dialogs.
const std::vector<PrintOptionTip>& CPrintImage::ToolTips() {
  static const std::vector<PrintOptionTip> tips = {
      {1, 65278},    {2, 65279},    {3712, 65272}, {3714, 65271}, {3615, 65270}, {3701, 65280},
      {3702, 65281}, {3703, 65282}, {3704, 65283}, {3858, 65284}, {3859, 65285}, {3860, 65286},
      {3861, 65287}, {3706, 65288}, {3708, 65289}};
  return tips;
}

CPrintSpreadsheet::CPrintSpreadsheet(platform::HWND parent) : m_parent(parent) {}

void CPrintSpreadsheet::InitDialog() {
  ViewerSettingsBlock& block = PrintOptionsBlock();
  m_nSheetNumber = static_cast<int>(block.PrintSheetNumber);
  // The senses are opposite: a nonzero PrintAllSheets becomes range 0, and zero becomes range 1.
  m_nPrintRange = block.PrintAllSheets != 0 ? 0 : 1;
  block.PrintCopies = 1;
  m_nCopies = 1;
  m_bPrintHeaders = static_cast<int>(block.PrintHeader);
}

void CPrintSpreadsheet::ApplySettings() {
  ViewerSettingsBlock& block = PrintOptionsBlock();
  // Any range other than 0 counts as one sheet, including the member's initial -1.
  block.PrintAllSheets = m_nPrintRange == 0 ? 1 : 0;
  block.PrintSheetNumber = static_cast<std::uint32_t>(m_nSheetNumber);
}

int CPrintSpreadsheet::InvalidControl() const {
  if (!InRange(m_nCopies, 1, kMaxPrintCopies)) return IDC_COPIES;
  // The sheet number matters only for a one-sheet printout, so sheet 0 passes when all sheets are
  // chosen. The copies limit of 9999 also serves as the highest sheet number.
  if (m_nPrintRange == 1 && !InRange(m_nSheetNumber, 1, kMaxPrintCopies)) return 3986;
  return 0;
}

const std::vector<PrintOptionTip>& CPrintSpreadsheet::ToolTips() {
  static const std::vector<PrintOptionTip> tips = {{1, 65278},    {2, 65279},    {3712, 65272},
                                                   {3714, 65271}, {3615, 65270}, {3870, 65439},
                                                   {3871, 65440}, {3986, 65441}};
  return tips;
}

CPrintText::CPrintText(platform::HWND parent) : m_parent(parent) {}

void CPrintText::InitDialog() {
  using namespace settings;
  ViewerSettingsBlock& block = PrintOptionsBlock();
  block.PaperSize = static_cast<std::uint32_t>(ReadSetting(kPaperSize));
  block.DraftOutput = static_cast<std::uint32_t>(ReadSetting(kDraftOutput));
  block.PrintHeader = static_cast<std::uint32_t>(ReadSetting(kHeader));
  block.PageLayout = static_cast<std::uint32_t>(ReadSetting(kLayout));
  block.PrinterFontIndex = static_cast<std::uint32_t>(ReadSetting(kFontIndex));
  block.TabLength = static_cast<std::uint32_t>(ReadSetting(kTab));
  m_bDraftOutput = static_cast<int>(block.DraftOutput);
  const bool haveFonts = EnumPrinterFonts() != 0;
  // Without a printer font just draft output is possible, so it overrides the stored choice in
  // both the member and the block.
  if (!haveFonts) {
    m_bDraftOutput = 1;
    block.DraftOutput = 1;
    EnablePrintOptions(false);
  }
  m_fonts.clear();
  for (std::uint32_t font = 0; haveFonts && block.PrinterFontList != nullptr && font < block.PrinterFontCount; ++font) {
    const char* name = block.PrinterFontList + font * kPrinterFontNameSize;
    // Names sit in slots of fixed size; the bounded length keeps a name that fills its slot from
    // running into the next one.
    m_fonts.emplace_back(name, strnlen(name, kPrinterFontNameSize));
  }
  // The stored index may not fit the current list: index 12 with 5 fonts falls back to 0, as does
  // any index with an empty list.
  m_nFontIndex = block.PrinterFontIndex < m_fonts.size() ? static_cast<int>(block.PrinterFontIndex) : 0;
  m_tabChoices = {"4", "8"};
  m_dwFlags = block.UseActiveXPrinting;
  // Cut to the two characters the field holds: 8 gives "8", 120 gives "12".
  m_strTab = std::to_string(static_cast<int>(block.TabLength)).substr(0, 2);
  m_bPrintHeaders = static_cast<int>(block.PrintHeader);
  m_nLayout = static_cast<int>(block.PageLayout);
  m_nPaperSize = static_cast<int>(block.PaperSize);
  EnablePrintOptions(m_bDraftOutput == 0);
  block.PrintCopies = 1;
  m_nCopies = 1;
  m_bWebViewEnabled = g_bPrintThroughWebView;
}

// Changes the members alone; the block learns of the choice in ApplySettings.
void CPrintText::OnDraftOutputClicked(bool checked) {
  m_bDraftOutput = checked ? 1 : 0;
  EnablePrintOptions(!checked);
}

void CPrintText::ApplySettings() {
  using namespace settings;
  ViewerSettingsBlock& block = PrintOptionsBlock();
  block.PrinterFontIndex = static_cast<std::uint32_t>(m_nFontIndex < 0 ? 0 : m_nFontIndex);
  const int tab = std::atoi(m_strTab.c_str());
  // Text that yields no positive number, such as "" or "-4", becomes a tab length of 4.
  block.TabLength = static_cast<std::uint32_t>(tab <= 0 ? 4 : tab);
  block.DraftOutput = static_cast<std::uint32_t>(m_bDraftOutput);
  block.PrintHeader = static_cast<std::uint32_t>(m_bPrintHeaders);
  block.PageLayout = static_cast<std::uint32_t>(m_nLayout);
  block.PaperSize = static_cast<std::uint32_t>(m_nPaperSize);
  block.PrintCopies = static_cast<std::uint16_t>(m_nCopies);
  block.UseActiveXPrinting = m_dwFlags;
  // Written from the block, after the corrections to font index and tab. The copy count and
  // m_dwFlags go to the block but are not stored here.
  WriteSetting(kPaperSize, static_cast<int>(block.PaperSize));
  WriteSetting(kDraftOutput, static_cast<int>(block.DraftOutput));
  WriteSetting(kHeader, static_cast<int>(block.PrintHeader));
  WriteSetting(kLayout, static_cast<int>(block.PageLayout));
  WriteSetting(kFontIndex, static_cast<int>(block.PrinterFontIndex));
  WriteSetting(kTab, static_cast<int>(block.TabLength));
}

// Copies are the one number refused; ApplySettings corrects a bad tab length or negative font
// index instead.
int CPrintText::InvalidControl() const {
  return InRange(m_nCopies, 1, kMaxPrintCopies) ? 0 : IDC_COPIES;
}

const std::vector<PrintOptionTip>& CPrintText::ToolTips() {
  static const std::vector<PrintOptionTip> tips = {
      {1, 65278},    {2, 65279},    {3712, 65272}, {3714, 65271}, {3615, 65270}, {3611, 65267},
      {1251, 65265}, {3613, 65266}, {3612, 65268}, {3623, 65273}, {3624, 65274}, {3616, 65275},
      {3617, 65276}, {3618, 65277}};
  return tips;
}

}  // namespace harrowg9
