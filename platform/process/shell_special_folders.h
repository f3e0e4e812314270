#pragma once
// The shell's special folders by the numbers the system's code asks for them, found in the
// user's XDG folders and returned in Windows form. Folders this platform has no counterpart for
// are unknown. Machine-wide ("common") folders live below the state root when one is set.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

enum : int {
  CSIDL_DESKTOP = 0x00,
  CSIDL_PROGRAMS = 0x02,
  CSIDL_PERSONAL = 0x05,  // documents
  CSIDL_MYDOCUMENTS = CSIDL_PERSONAL,
  CSIDL_FAVORITES = 0x06,
  CSIDL_STARTUP = 0x07,
  CSIDL_RECENT = 0x08,
  CSIDL_SENDTO = 0x09,
  CSIDL_STARTMENU = 0x0B,
  CSIDL_MYMUSIC = 0x0D,
  CSIDL_MYVIDEO = 0x0E,
  CSIDL_DESKTOPDIRECTORY = 0x10,
  CSIDL_DRIVES = 0x11,  // the computer's drives: a place of the shell, not a folder
  CSIDL_FONTS = 0x14,
  CSIDL_TEMPLATES = 0x15,
  CSIDL_COMMON_STARTMENU = 0x16,
  CSIDL_COMMON_PROGRAMS = 0x17,
  CSIDL_COMMON_STARTUP = 0x18,
  CSIDL_COMMON_DESKTOPDIRECTORY = 0x19,
  CSIDL_APPDATA = 0x1A,
  CSIDL_LOCAL_APPDATA = 0x1C,
  CSIDL_COMMON_FAVORITES = 0x1F,
  CSIDL_INTERNET_CACHE = 0x20,
  CSIDL_COMMON_APPDATA = 0x23,
  CSIDL_WINDOWS = 0x24,
  CSIDL_SYSTEM = 0x25,
  CSIDL_PROGRAM_FILES = 0x26,
  CSIDL_MYPICTURES = 0x27,
  CSIDL_PROFILE = 0x28,
  CSIDL_PROGRAM_FILES_COMMON = 0x2B,
  CSIDL_COMMON_TEMPLATES = 0x2D,
  CSIDL_COMMON_DOCUMENTS = 0x2E,
  CSIDL_COMMON_MUSIC = 0x35,
  CSIDL_COMMON_PICTURES = 0x36,
  CSIDL_COMMON_VIDEO = 0x37,
  // Ours: the downloads folder has no number of its own among the others.
  CSIDL_DOWNLOADS = 0xF0,
  CSIDL_FOLDER_MASK = 0xFF,
  CSIDL_FLAG_CREATE = 0x8000,
};

// The POSIX folder for the id (flags ignored), whether or not it exists; empty when unknown.
std::string SpecialFolderLocation(int csidl);

// The folder in Windows form. With create (or CSIDL_FLAG_CREATE in the id) a missing folder is
// made. Returns FALSE and sets the last error when the folder is unknown or missing.
BOOL SHGetSpecialFolderPath(HWND owner, std::string& path, int csidl, BOOL create);

}  // namespace platform
