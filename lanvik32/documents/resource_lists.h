#pragma once
// The lines of the resource viewer's list dialogs, from one resource's bytes of a 16-bit
// Windows file: name tables, icon and cursor groups, accelerator tables, string tables and font
// directories. Each list but the font directory starts with its column head and a line of
// hyphens. Every read is checked against the bytes: a list of a damaged resource ends with the
// format error text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

std::vector<std::string> ListNameTable(std::string_view bytes);
std::vector<std::string> ListIconGroup(std::string_view bytes);
std::vector<std::string> ListCursorGroup(std::string_view bytes);
std::vector<std::string> ListAccelerators(std::string_view bytes);
// `block` is the resource's number (ID & 0x7FFF): its strings are numbered from (block - 1) x 16.
std::vector<std::string> ListStringTable(std::string_view bytes, unsigned block);
std::vector<std::string> ListFontDirectory(std::string_view bytes);

}  // namespace lanvik32
