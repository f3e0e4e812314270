/*
 * Converts between the stored font record and wx fonts, going from pixels to points and back with
 * the display's vertical resolution, or 96 where none is reported.
 */
#include "platform/gui/font_conversion.h"

#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

int PixelsPerInch() {
  const int ppi = wxGetDisplayPPI().y;
  return ppi > 0 ? ppi : 96;
}

}  // namespace

wxFont FontFromLogFont(const LOGFONT& font) {
  wxFontInfo info;
  // The sign is dropped: at 96 pixels per inch -16 and 16 both give 12 points. Zero keeps the
  // default size.
  if (font.lfHeight != 0) info = wxFontInfo(static_cast<double>(std::abs(font.lfHeight)) * 72.0 / PixelsPerInch());
  if (font.lfFaceName[0] != '\0') info.FaceName(wxString::FromUTF8(font.lfFaceName));
  if ((font.lfPitchAndFamily & 0x3) == FIXED_PITCH) info.Family(wxFONTFAMILY_TELETYPE);
  info.Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
  wxFont result(info);
  // Weight 0 leaves the font's own weight.
  if (font.lfWeight > 0) result.SetNumericWeight(std::clamp<int>(font.lfWeight, 1, 1000));
  return result;
}

LOGFONT LogFontFromFont(const wxFont& font) {
  LOGFONT result;
  // Always written as a character height, hence the minus: 12 points at 96 pixels per inch give
  // -16.
  result.lfHeight = -static_cast<LONG>(std::lround(font.GetFractionalPointSize() * PixelsPerInch() / 72.0));
  result.lfWeight = font.GetNumericWeight();
  result.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
  result.lfUnderline = font.GetUnderlined() ? 1 : 0;
  result.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
  if (font.IsFixedWidth()) result.lfPitchAndFamily = FIXED_PITCH;
  SetFaceName(result, font.GetFaceName().utf8_string());
  return result;
}

}  // namespace platform
