/*
 * Creates logical fonts, adds and removes font files for this process, and lists installed
 * families. A created font is just a stored LOGFONT; matching it to a real face is left to the
 * font resolver. Adding or removing a file changes fontconfig's application fonts and must be
 * followed by FontsChanged, so that pango and the resolver's cache drop what they knew. The list
 * of added paths is kept here, under the draw lock, because removal has to rebuild fontconfig's
 * set from it.
 */
#include "platform/draw/fonts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/path_map.h"
#include "platform/draw/device_context.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/font_resolver.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/pango_library.h"
#include "platform/draw/text_output.h"

namespace platform {

using draw::DrawLock;

namespace {

// One entry per successful add, so a file added twice is listed twice and needs two removals.
std::vector<std::string>& AddedFonts() {
  static std::vector<std::string> files;
  return files;
}

// Adding and removing both go through this, so the same file name yields the same string to
// compare.
std::string PosixFontPath(const char* fileName) {
  if (fileName[0] == '/') return fileName;
  return ToPosixPath(fileName);
}

// Returns 0 when FreeType can't read the file as a font, otherwise at least 1; a collection file
// can hold several faces.
int CountFonts(const std::string& path) {
  int count = 0;
  FcBlanks* blanks = nullptr;
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, blanks, &count);
  if (!pattern) return 0;
  FcPatternDestroy(pattern);
  return count < 1 ? 1 : count;
}

}  // namespace

// No font is loaded here, so an unknown face name still yields a handle.
HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto object = std::make_shared<draw::FontObject>();
  object->logFont = *font;
  return static_cast<HFONT>(draw::AddObject(std::move(object)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face becomes an empty name, which leaves the choice of family to the pitch and family
  // bits.
  SetFaceName(font, face ? face : "");
  return CreateFontIndirect(&font);
}

int AddFontResource(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  std::lock_guard guard(DrawLock());
  const std::string path = PosixFontPath(fileName);
  // Counted before registering, so a file that is no font never reaches fontconfig or the list.
  const int count = CountFonts(path);
  if (count == 0) return 0;
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return 0;
  AddedFonts().push_back(path);
  draw::FontsChanged();
  return count;
}

BOOL RemoveFontResource(const char* fileName) {
  if (!fileName) return FALSE;
  std::lock_guard guard(DrawLock());
  std::vector<std::string>& added = AddedFonts();
  const auto it = std::find(added.begin(), added.end(), PosixFontPath(fileName));
  if (it == added.end()) return FALSE;
  added.erase(it);
  // Fontconfig forgets added files only all at once: add back the ones that stay.
  FcConfigAppFontClear(FcConfigGetCurrent());
  for (const std::string& path : added) {
    FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()));
  }
  draw::FontsChanged();
  return TRUE;
}

// Without a family, reports each family once at normal weight; with one, reports each of its
// faces. The callback runs with the draw lock held and gets pointers to locals that last only for
// that call. Returns its last answer, or 1 if it was never called.
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC callback, LPARAM data) {
  std::lock_guard guard(DrawLock());
  if (!draw::FindDC(hdc) || !callback) return 0;
  PangoFontMap* map = pango_context_get_font_map(draw::SharedPangoContext());
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  std::vector<PangoFontFamily*> sorted(families, families + count);
  std::sort(sorted.begin(), sorted.end(), [](PangoFontFamily* a, PangoFontFamily* b) {
    return std::strcmp(pango_font_family_get_name(a), pango_font_family_get_name(b)) < 0;
  });
  const std::string wanted = family && *family ? draw::FamilyForFace(family, 0) : std::string();
  int answer = 1;
  for (PangoFontFamily* f : sorted) {
    const char* name = pango_font_family_get_name(f);
    // Matches the mapped family as well as the name as given: "Tahoma" reports Liberation Sans,
    // and also a family really called Tahoma if installed.
    if (!wanted.empty() && strcasecmp(name, wanted.c_str()) != 0 && strcasecmp(name, family) != 0) continue;
    std::vector<std::pair<LONG, BYTE>> styles;  // weight, italic
    if (wanted.empty()) {
      styles.emplace_back(FW_NORMAL, 0);
    } else {
      PangoFontFace** faces = nullptr;
      int faceCount = 0;
      pango_font_family_list_faces(f, &faces, &faceCount);
      for (int i = 0; i < faceCount; ++i) {
        PangoFontDescription* d = pango_font_face_describe(faces[i]);
        styles.emplace_back(static_cast<LONG>(pango_font_description_get_weight(d)),
                            pango_font_description_get_style(d) != PANGO_STYLE_NORMAL ? 1 : 0);
        pango_font_description_free(d);
      }
      g_free(faces);
    }
    for (const auto& [weight, italic] : styles) {
      LOGFONT font;
      font.lfHeight = -12;
      font.lfWeight = weight;
      font.lfItalic = italic;
      font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
      font.lfPitchAndFamily = pango_font_family_is_monospace(f) ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
      SetFaceName(font, name);
      TEXTMETRIC metrics;
      const HFONT handle = CreateFontIndirect(&font);
      // GetTextMetrics reads the selected font, so the temporary one goes into the caller's
      // context. It is taken out again before it is deleted and before the callback runs, so the
      // callback finds its own font selected.
      const HGDIOBJ previous = SelectObject(hdc, handle);
      GetTextMetrics(hdc, &metrics);
      SelectObject(hdc, previous);
      DeleteObject(handle);
      answer = callback(&font, &metrics, TRUETYPE_FONTTYPE, data);
      if (answer == 0) break;
    }
    // The break above leaves only the loop over styles; this one ends the walk over families, so
    // the array is still freed.
    if (answer == 0) break;
  }
  g_free(families);
  return answer;
}

}  // namespace platform
