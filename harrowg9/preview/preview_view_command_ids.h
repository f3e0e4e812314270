#pragma once
// The commands of the general preview view: its context menus, the frame's tool bars and, for
// find and text size, the main frame's routing send them. Find, text size and the file's own
// program keep the numbers the main frame routes (harrowg9/core/message_numbers.h).
#include "harrowg9/core/message_numbers.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr platform::UINT ID_SCALE_IMAGE = 41015;
inline constexpr platform::UINT ID_ZOOM_IN = 41008;
inline constexpr platform::UINT ID_ZOOM_OUT = 41009;
inline constexpr platform::UINT ID_SELECT_AREA = 43550;
inline constexpr platform::UINT ID_CROP = 43551;
inline constexpr platform::UINT ID_ROTATE_RIGHT = 43392;
inline constexpr platform::UINT ID_FLIP_HORIZONTALLY = 43408;
inline constexpr platform::UINT ID_FLIP_VERTICALLY = 43409;
inline constexpr platform::UINT ID_UNDO_TRANSFORM = 43395;
inline constexpr platform::UINT ID_PREVIEW_COPY = 41011;
inline constexpr platform::UINT ID_PREVIEW_PRINT = 41013;
inline constexpr platform::UINT ID_PRINT_THRU_APPLICATION = 41014;
inline constexpr platform::UINT ID_NEW_HEX_WINDOW = 43383;
inline constexpr platform::UINT ID_PREVIEW_REFRESH = 43064;
inline constexpr platform::UINT ID_FIND_NEXT = 43410;
inline constexpr platform::UINT ID_TEXT_TOP = 43412;
inline constexpr platform::UINT ID_TEXT_BOTTOM = 43413;
inline constexpr platform::UINT ID_WORD_WRAP = 43411;
inline constexpr platform::UINT ID_MEDIA_PLAY = 40999;
inline constexpr platform::UINT ID_MEDIA_STOP = 41076;
inline constexpr platform::UINT ID_MEDIA_PAUSE = 41077;
inline constexpr platform::UINT ID_MEDIA_SOUND = 43400;
inline constexpr platform::UINT ID_REOPEN_AFTER_REFRESH = 47989;

}  // namespace harrowg9
