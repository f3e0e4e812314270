/*
 * Looks texts up by id in the string table; the wide variant converts the 8-bit text that
 * LoadResString returns.
 */
#include "common/resource_strings.h"

#include "platform/base/code_pages.h"
#include "platform/base/string_table.h"

std::string LoadResString(platform::UINT id, const void*) { return platform::LoadResString(id); }

std::u16string LoadResStringW(platform::UINT id, const void* module) {
  return platform::MultiByteToWide(LoadResString(id, module));
}

std::string LoadStringResource(platform::UINT id) { return platform::LoadResString(id); }
