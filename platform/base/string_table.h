#pragma once
// The program's string table: texts by id, as the deliverable's resources/strings/*.txt give
// them. The build turns those files into a generated source (tools/make_string_table.py, called
// by hg_string_table in cmake/HarrowgleamStrings.cmake) that is compiled into the program or
// shared library and registers its entries when it is loaded. Several tables may be registered
// (a test program may link one of its own); a lookup asks them in registration order.
#include <cstddef>
#include <string>

#include "platform/base/module_instance.h"
#include "platform/base/win_types.h"

namespace platform {

// LoadResString of an id no table holds.

// One text of a table. The text may hold NULs; length counts its bytes.
struct StringTableEntry {
  UINT id;
  UINT length;
  const char* text;
};

// Adds a table; its entries are sorted by id without repeats and stay valid for the process's
// lifetime. Returns true, so a generated source can register from a static initialiser.
bool RegisterStringTable(const StringTableEntry* entries, std::size_t count);
// A shared library's table: only lookups that name the library find it, so a library's text
// never answers for the program's text of the same id.
bool RegisterModuleStringTable(HINSTANCE module, const StringTableEntry* entries, std::size_t count);

// A copy of the text of an id; "" with ERROR_RESOURCE_NAME_NOT_FOUND when no table holds it.
std::string LoadResString(UINT id);
// The text of an id in the module's own tables, else as LoadResString finds it.
std::string LoadModuleString(HINSTANCE module, UINT id);

}  // namespace platform
