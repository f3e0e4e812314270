#pragma once
// Fonts as pango sees them: a LOGFONT at a device scale becomes a font description (Windows
// face names mapped to installed families through fontconfig), its metrics in device pixels,
// and layouts of text in it.
#include <string>
#include <string_view>

#include "platform/draw/device_context_internal.h"
// After the platform headers: glib defines TRUE and FALSE as macros.
#include "platform/draw/pango_library.h"

namespace platform::draw {

struct ResolvedFont {
  PangoFontDescription* description = nullptr;  // owned by the cache
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;
  std::string family;
  int ascent = 0;  // device pixels
  int descent = 0;
  int emHeight = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  // A LOGFONT width other than 0 stretches or squeezes the glyphs across to it.
  double widthScale = 1;
};

// The font of a LOGFONT whose heights are `scaleY` device pixels per unit.
const ResolvedFont& ResolveFont(const LOGFONT& font, double scaleY);
const ResolvedFont& CurrentFont(const DeviceContext& dc);

PangoContext* SharedPangoContext();
// Fontconfig's configuration changed (a font file added or removed).
void FontsChanged();

// A one-line layout of the text (control characters shown, not obeyed); `underlineByte` (or
// -1) gets an underline of its character. The caller unrefs it.
PangoLayout* NewLayout(const ResolvedFont& font, std::string_view text, int underlineByte = -1);
// Width in device pixels (the layouts themselves are unstretched: draw them through widthScale).
int TextWidth(const ResolvedFont& font, std::string_view text);
// For each byte, the width of the text up to the end of the character it belongs to.
std::vector<int> CharacterEnds(const ResolvedFont& font, std::string_view text);

// The family fontconfig will use for a face name as the system's documents spell it.
std::string FamilyForFace(const char* face, BYTE pitchAndFamily);

}  // namespace platform::draw
