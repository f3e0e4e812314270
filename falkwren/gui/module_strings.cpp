/*
 * Fetches a text by its id from this module's string table.
 */
#include "falkwren/gui/module_strings.h"

#include "platform/base/module_instance.h"
#include "platform/base/string_table.h"

namespace falkwren {

std::string DialogString(platform::UINT id) { return platform::LoadModuleString(platform::ThisModuleInstance(), id); }

}  // namespace falkwren
