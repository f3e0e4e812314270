#pragma once
// The application's settings store, by section and key: HKEY_CURRENT_USER
// "Software\<company>\<profile name>", one subkey per section. It is the registry itself, so a
// value written here reads back through the registry functions and the other way round.
// Integers are REG_DWORD, texts REG_SZ, binary data REG_BINARY.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// The company key and the profile name (which may hold '\', e.g. "Harrowgleam\9.00"). Until
// both are set, reads give their defaults and writes fail.
void SetRegistryKey(const char* company);
void SetProfileName(const char* profileName);

// A REG_DWORD, or a REG_BINARY of 4 bytes; the default when missing or of another kind.
UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
// A REG_SZ or REG_EXPAND_SZ (unexpanded); the default (null: "") otherwise.
std::string GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr);
// The value's bytes; FALSE (data empty) when it is missing.
BOOL GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);

// Writers create the section as needed. WriteProfileString with a null entry deletes the whole
// section, with a null value the entry; deleting what is not there succeeds. FALSE with the
// last error set when the store cannot be written.
BOOL WriteProfileInt(const char* section, const char* entry, int value);
BOOL WriteProfileString(const char* section, const char* entry, const char* value);
BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

}  // namespace platform
