/*
 * Chooses a context menu for a type code in two stages. PreviewContextMenuId maps the code to a
 * menu number, and PreviewContextMenu switches on that number to append the commands of the kind
 * to two common entries. The numbers link the two functions: one changed in only one of them would
 * drop that kind to the default case, without its own commands.
 */
#include "harrowg9/preview/preview_context_menus.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/preview_routing.h"


namespace harrowg9 {

int PreviewContextMenuId(int code) {
  if (code == 5) return 10167;
  if (code >= 300 && code <= 399) return 10160;
  // The movie control has no buttons of its own: it takes the media menu too.
  if ((code >= 100 && code <= 199) || code == kMovieControlCode) return 10159;
  // The media test comes first, so kMovieControlCode keeps the media menu even if its value lay in
  // a range tested from here on.
  if (code == 1 || code == 2 || (code >= 20 && code <= 26)) return 10161;
  if (code >= 200 && code <= 299) return 237;
  // Codes that match no test, such as 0 or 400, end here.
  return 10166;
}

std::vector<PreviewMenuEntry> PreviewContextMenu(int code) {
  std::vector<PreviewMenuEntry> menu{{ID_NEW_HEX_WINDOW, "New He&x Window"}, {ID_OPEN_APPLICATION, "&Open Application"}};
  // Puts a separator before the kind's commands. Its text is null, so whoever builds the menu must
  // look at the id before using the text. Code 5, for example, ends with six entries: two common,
  // the separator and three for the icon.
  auto add = [&menu](std::initializer_list<PreviewMenuEntry> entries) {
    menu.push_back({0, nullptr});
    menu.insert(menu.end(), entries);
  };
  switch (PreviewContextMenuId(code)) {
    case 10167:
      add({{ID_PREVIEW_COPY, "&Copy Icon"}, {ID_PREVIEW_PRINT, "&Print Icon..."},
           {ID_PRINT_THRU_APPLICATION, "Print Icon thru &Application"}});
      break;
    case 10160:
      add({{ID_PREVIEW_COPY, "&Copy"}, {ID_FIND_TEXT, "&Find..."}, {ID_FIND_NEXT, "Find &Next"},
           {ID_TEXT_TOP, "&Top"}, {ID_TEXT_BOTTOM, "&Bottom"}, {ID_WORD_WRAP, "&Word Wrap"},
           {ID_INCREASE_FONT_SIZE, "&Increase Font Size"}, {ID_DECREASE_FONT_SIZE, "&Decrease Font Size"},
           {ID_PREVIEW_PRINT, "&Print..."}, {ID_PRINT_THRU_APPLICATION, "Print thru &Application"},
           {ID_PREVIEW_REFRESH, "R&efresh"}});
      break;
    case 10159:
      add({{ID_PREVIEW_COPY, "&Copy Current Frame"}, {ID_PREVIEW_PRINT, "&Print Current Frame..."},
           {ID_MEDIA_PLAY, "Pla&y"}, {ID_MEDIA_STOP, "&Stop"}, {ID_MEDIA_PAUSE, "Pa&use"}, {ID_MEDIA_SOUND, "So&und"}});
      break;
    case 10161:
      add({{ID_PREVIEW_COPY, "&Copy"}, {ID_PREVIEW_PRINT, "&Print..."},
           {ID_PRINT_THRU_APPLICATION, "Print thru &Application"}});
      break;
    case 237:
      add({{ID_SCALE_IMAGE, "Scale &Image"}, {ID_ZOOM_IN, "&Zoom in"}, {ID_ZOOM_OUT, "Zoo&m out"},
           {ID_SELECT_AREA, "&Select"}, {ID_CROP, "C&rop"}, {ID_ROTATE_RIGHT, "Rotate to Ri&ght"},
           {ID_FLIP_HORIZONTALLY, "Flip &Horizontally"}, {ID_FLIP_VERTICALLY, "&Flip Vertically"},
           {ID_UNDO_TRANSFORM, "&Undo"}, {ID_PREVIEW_COPY, "&Copy"}, {ID_PREVIEW_PRINT, "&Print..."},
           {ID_PRINT_THRU_APPLICATION, "Print thru &Application"}, {ID_PREVIEW_REFRESH, "R&efresh"}});
      break;
    // 10166 has no case of its own, so its menu is the two common entries with no trailing
    // separator.
    default:
      break;
  }
  return menu;
}

}  // namespace harrowg9
