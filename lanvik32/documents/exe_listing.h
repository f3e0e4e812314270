#pragma once
// The executable inspector's dump as text lines: the DOS header of a plain DOS program, the NE
// header and tables of a 16-bit Windows file, the headers, data directories, sections,
// resources, imports and exports of a PE32 or PE32+ file. Every offset, count and address is
// checked against the file; where the file is damaged the dump ends with the format error text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lanvik32/documents/exe_info.h"

namespace lanvik32 {

using ListingSink = std::function<void(const std::string& line)>;

// `bytes` are the file the record was read from; each line goes to `sink` as it is made.
void ListExecutable(const ExeInfo& info, std::string_view bytes, const ListingSink& sink);
std::vector<std::string> ListExecutable(const ExeInfo& info, std::string_view bytes);

}  // namespace lanvik32
