/*
 * Turns a LOGFONT and a vertical scale into a pango font description with metrics in device
 * pixels, and measures text with it. One process-wide cache holds the font map, the context and
 * every font resolved so far. ResolveFont fills it on demand, and the layout and width functions
 * build on its results and the shared context. FontsChanged empties the cache, which ends the life
 * of every ResolvedFont reference handed out before.
 */
#include "platform/draw/font_resolver.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace platform::draw {

namespace {

// The raw bytes of the LOGFONT followed by those of the scale. Any differing byte makes a separate
// entry, so one font at two scales is resolved twice.
struct FontKey {
  std::string bytes;
  bool operator<(const FontKey& other) const { return bytes < other.bytes; }
};

struct Cache {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  // Held by pointer, so a reference returned by ResolveFont stays valid while other fonts are
  // added.
  std::map<FontKey, std::unique_ptr<ResolvedFont>> fonts;
};

// Builds the map and context on first use. That step takes no lock of its own, so callers must not
// race here; the font functions that reach it from outside hold DrawLock().
Cache& TheCache() {
  static Cache cache;
  if (!cache.context) {
    cache.fontMap = pango_cairo_font_map_new();
    cache.context = pango_font_map_create_context(cache.fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Hinted metrics and rounded glyph positions keep advances on whole pixels, so measured widths
    // agree with where glyphs land.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(cache.context, options);
    // The context keeps its own copy of the options, so they can be freed here.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(cache.context, TRUE);
  }
  return cache;
}

// Pango needs valid UTF-8. A bad byte becomes U+FFFD, which takes three bytes, so the result can
// be longer than the input.
std::string ValidUtf8(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// The start of the character after the one at `at`, in valid UTF-8. GLib's g_utf8_next_char reads
// a table of GLib's, data that would tie the program to GLib from its start.
const char* NextCharacter(const char* at) {
  // Continuation bytes have the form 10xxxxxx and are stepped over; for C3 A9 the pointer moves
  // two bytes. The closing zero byte ends the loop, so `at` must not already point at it.
  do ++at;
  while ((static_cast<unsigned char>(*at) & 0xC0) == 0x80);
  return at;
}

}  // namespace

std::string FamilyForFace(const char* face, BYTE pitchAndFamily) {
  static const struct {
    const char* face;
    const char* family;
  } kFaces[] = {{"MS Sans Serif", "Liberation Sans"}, {"MS Shell Dlg", "Liberation Sans"},
                {"MS Shell Dlg 2", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
                {"System", "Liberation Sans"},         {"Tahoma", "Liberation Sans"},
                {"Segoe UI", "Liberation Sans"},       {"MS Serif", "Liberation Serif"},
                {"Fixedsys", "Liberation Mono"},       {"Terminal", "Liberation Mono"},
                {"Courier", "Liberation Mono"},        {"Lucida Console", "Liberation Mono"}};
  // A name missing from the table is passed on unchanged for fontconfig to match; pitch and family
  // bits count only when there is no name.
  if (face && *face) {
    for (const auto& entry : kFaces) {
      if (strcasecmp(face, entry.face) == 0) return entry.family;
    }
    return face;
  }
  // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first, so
  // a fixed-pitch roman font becomes monospace, not serif.
  if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "serif";
  return "sans-serif";
}

PangoContext* SharedPangoContext() { return TheCache().context; }

// Pango is told first, then the resolved fonts are dropped; otherwise lookups would keep returning
// fonts matched against the old set. Don't hold a ResolvedFont reference across this call.
void FontsChanged() {
  Cache& cache = TheCache();
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(cache.fontMap));
  pango_context_changed(cache.context);
  cache.fonts.clear();
}

const ResolvedFont& ResolveFont(const LOGFONT& font, double scaleY) {
  Cache& cache = TheCache();
  FontKey key{std::string(reinterpret_cast<const char*>(&font), sizeof font)};
  key.bytes.append(reinterpret_cast<const char*>(&scaleY), sizeof scaleY);
  if (const auto it = cache.fonts.find(key); it != cache.fonts.end()) return *it->second;

  auto resolved = std::make_unique<ResolvedFont>();
  // One byte longer than the field, so a name that fills lfFaceName completely is still
  // terminated.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font.lfFaceName, LF_FACESIZE);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, FamilyForFace(face, font.lfPitchAndFamily).c_str());
  // Both scales use 400 for normal and 700 for bold, so the number passes straight through; 0
  // means no preference.
  pango_font_description_set_weight(description,
                                    static_cast<PangoWeight>(font.lfWeight == 0 ? FW_NORMAL : font.lfWeight));
  pango_font_description_set_style(description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Negative heights give the character (em) height; positive ones the cell height.
  double pixels = font.lfHeight == 0 ? 16 : std::abs(font.lfHeight) * scaleY;
  if (pixels < 1) pixels = 1;
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  PangoFont* loaded = pango_font_map_load_font(cache.fontMap, cache.context, description);
  PangoFontMetrics* metrics = loaded ? pango_font_get_metrics(loaded, nullptr) : nullptr;
  // A positive height is that of the cell, which is known only after loading. The first load
  // measures it and the em size is corrected in proportion: for 20 pixels with a cell of 25, 20 *
  // 20 / 25 = 16, and the font is loaded again at 16.
  if (metrics && font.lfHeight > 0) {
    const double cell = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                        static_cast<double>(PANGO_SCALE);
    if (cell > 0) {
      pixels = pixels * pixels / cell;
      pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
      pango_font_metrics_unref(metrics);
      g_object_unref(loaded);
      loaded = pango_font_map_load_font(cache.fontMap, cache.context, description);
      metrics = loaded ? pango_font_get_metrics(loaded, nullptr) : nullptr;
    }
  }
  resolved->description = description;
  resolved->underline = font.lfUnderline != 0;
  resolved->strikeOut = font.lfStrikeOut != 0;
  resolved->emHeight = static_cast<int>(std::lround(pixels));
  if (metrics) {
    resolved->ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    resolved->descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    const int height = static_cast<int>(std::lround(pango_font_metrics_get_height(metrics) / double(PANGO_SCALE)));
    // Pango reports a line height of 0 when the font gives none, so the difference is kept from
    // going negative.
    resolved->externalLeading = std::max(0, height - resolved->ascent - resolved->descent);
    resolved->aveCharWidth =
        static_cast<int>(std::lround(pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE)));
    pango_font_metrics_unref(metrics);
  }
  if (loaded) {
    // Asks the loaded font for its family, since fontconfig may have substituted another for the
    // requested one.
    PangoFontDescription* actual = pango_font_describe(loaded);
    resolved->family = pango_font_description_get_family(actual);
    pango_font_description_free(actual);
    PangoFontFamily* family = nullptr;
    if (PANGO_IS_FC_FONT(loaded)) {
      // The monospace flag of the family the face belongs to.
      PangoFontFamily** families = nullptr;
      int count = 0;
      pango_font_map_list_families(cache.fontMap, &families, &count);
      for (int i = 0; i < count; ++i) {
        if (strcasecmp(pango_font_family_get_name(families[i]), resolved->family.c_str()) == 0) family = families[i];
      }
      resolved->fixedPitch = family && pango_font_family_is_monospace(family);
      // Only the array is ours to free; the families belong to the font map.
      g_free(families);
    }
    g_object_unref(loaded);
  }
  // Without a usable metric the width of an "x" stands in. widthScale is still 1 here, so this is
  // the unstretched width.
  if (resolved->aveCharWidth == 0) resolved->aveCharWidth = TextWidth(*resolved, "x");
  // A requested width of 12 against an average of 8 gives a widthScale of 1.5, and the average
  // becomes 12.
  if (font.lfWidth != 0 && resolved->aveCharWidth > 0) {
    const double wanted = std::max(1.0, std::abs(font.lfWidth) * scaleY);
    resolved->widthScale = wanted / resolved->aveCharWidth;
    resolved->aveCharWidth = static_cast<int>(std::lround(wanted));
  }
  // Measured after widthScale is set, so the maximum includes the stretch. Only printable ASCII is
  // tried, each character through its own layout; the cache spares later calls this work.
  int widest = 0;
  for (char c = 32; c < 127; ++c) widest = std::max(widest, TextWidth(*resolved, std::string_view(&c, 1)));
  resolved->maxCharWidth = widest;
  return *cache.fonts.emplace(std::move(key), std::move(resolved)).first->second;
}

const ResolvedFont& CurrentFont(const DeviceContext& dc) { return ResolveFont(CurrentLogFont(dc), DeviceScaleY(dc)); }

PangoLayout* NewLayout(const ResolvedFont& font, std::string_view text, int underlineByte) {
  PangoLayout* layout = pango_layout_new(SharedPangoContext());
  pango_layout_set_font_description(layout, font.description);
  // Line breaks in the text don't start a new line, so the layout stays one line high.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string valid = ValidUtf8(text);
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  if (font.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  // -1 and offsets past the end add no mark. The range covers the whole character: for a two-byte
  // character at 0 it runs from 0 to 2.
  if (underlineByte >= 0 && static_cast<std::size_t>(underlineByte) < valid.size()) {
    PangoAttribute* mark = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    mark->start_index = static_cast<guint>(underlineByte);
    mark->end_index = static_cast<guint>(NextCharacter(valid.c_str() + underlineByte) - valid.c_str());
    pango_attr_list_insert(attributes, mark);
  }
  // The layout takes its own reference to the list, and the list owns the attributes inserted into
  // it, so only the list is released.
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

int TextWidth(const ResolvedFont& font, std::string_view text) {
  if (text.empty()) return 0;
  PangoLayout* layout = NewLayout(font, text);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return static_cast<int>(std::lround(width * font.widthScale));
}

// Each byte of a character gets the same end, so "a" followed by a two-byte character yields three
// entries, the last two equal. Ends are taken from positions in the whole layout, so kerning
// counts and rounding errors don't add up.
std::vector<int> CharacterEnds(const ResolvedFont& font, std::string_view text) {
  std::vector<int> ends(text.size(), 0);
  if (text.empty()) return ends;
  PangoLayout* layout = NewLayout(font, text);
  const char* start = pango_layout_get_text(layout);
  const std::size_t length = std::strlen(start);
  std::size_t index = 0;
  // Bounded by both lengths, because repaired text can be longer than the caller's.
  while (index < length && index < text.size()) {
    const std::size_t next = static_cast<std::size_t>(NextCharacter(start + index) - start);
    PangoRectangle position;
    pango_layout_index_to_pos(layout, static_cast<int>(index), &position);
    const int end =
        static_cast<int>(std::lround((position.x + position.width) * font.widthScale / double(PANGO_SCALE)));
    for (std::size_t i = index; i < next && i < ends.size(); ++i) ends[i] = end;
    index = next;
  }
  // Bytes the loop didn't reach repeat the last end, or 0 if nothing was measured.
  for (std::size_t i = index; i < ends.size(); ++i) ends[i] = index > 0 ? ends[index - 1] : 0;
  g_object_unref(layout);
  return ends;
}

}  // namespace platform::draw
