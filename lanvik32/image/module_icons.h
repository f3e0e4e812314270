#pragma once
// Icons as pictures: one image of an .ico file, or of an icon group of a program (PE or NE),
// chosen through the icon picker; a program's group written as an .ico file.
#include <string_view>

#include "lanvik32/image/icon_file.h"

namespace lanvik32 {

// The image chosen from the set ("%dx%d, %d bit color" each; asked only for two or more), or -1.
int ChooseIconImage(const IconFile& set);

// The chosen group of the program as a new set (moduleFileName set), or null: cancel, no icon
// groups, or a file that is no program or whose resources are damaged.
IconFile* ReadModuleIconGroup(std::string_view modulePath);
// The chosen image of the .ico file as a packed DIB of its colour part, or null.
HGLOBAL ReadIcoAsDib(std::string_view path);
// The chosen image of the chosen group of the program, or null.
HGLOBAL ExtractModuleIconAsDib(std::string_view modulePath);
// The chosen group of the program as an .ico file; 1 written, else 0.
int ExtractModuleIconToIco(std::string_view modulePath, std::string_view targetPath);

}  // namespace lanvik32
