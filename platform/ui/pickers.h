#pragma once
// The small pickers: a folder, a font, the printer set-up.
#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "platform/ui/log_font.h"

namespace platform {

struct FolderPickRequest {
  HWND owner = 0;
  std::string title;
  std::string startFolder;  // Windows form; empty starts at the drive list
  // The top of the picker's tree, Windows form; empty: the drive list.
  std::string rootFolder;
  // Whether OK may take the selected folder (Windows form); without a rule any folder can.
  std::function<bool(const std::string& folder)> canChoose;
  // The folder an unattended run takes; empty cancels the picker.
  std::string unattendedAnswer;
};

struct FontPickRequest {
  HWND owner = 0;
  LOGFONT font;  // the choice the dialog starts from
  bool fixedPitchOnly = false;
};

// What the printer set-up edits: the printer and its page.
enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : short {
  DMPAPER_LETTER = 1,
  DMPAPER_LEGAL = 5,
  DMPAPER_EXECUTIVE = 7,
  DMPAPER_A3 = 8,
  DMPAPER_A4 = 9,
  DMPAPER_A5 = 11,
  DMPAPER_B5 = 13,
  DMPAPER_ENV_10 = 20,
  DMPAPER_ENV_DL = 27,
  DMPAPER_ENV_C5 = 28,
  DMPAPER_ENV_MONARCH = 37
};

struct PrintSetupSettings {
  std::string printerName;  // empty: the default printer
  short orientation = DMORIENT_PORTRAIT;
  short paperSize = DMPAPER_LETTER;
  short copies = 1;
};

struct PrintSetupRequest {
  HWND owner = 0;
  PrintSetupSettings settings;  // what the dialog starts from
};

// What the print dialog edits: the printer, copies, the pages and whether to print to a file.
struct PrintDialogSettings {
  std::string printerName;  // empty: the default printer
  short copies = 1;
  bool collate = false;
  bool pageRange = false;  // false: all pages
  int fromPage = 1;
  int toPage = 1;
  bool printToFile = false;
};

struct PrintDialogRequest {
  HWND owner = 0;
  PrintDialogSettings settings;  // what the dialog starts from; an unattended run takes it
  int minPage = 1;
  int maxPage = 1;
  bool pageNumbers = true;  // false: the page range cannot be chosen
  bool allowPrintToFile = true;
};

}  // namespace platform
