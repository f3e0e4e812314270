#pragma once
// Plain registry reads and writes outside the framework's profile, the machine-wide values of
// the product, and the per-user mirrors under HKLM that a program started for another user
// (" /S" mode) reads that user's choices from. Texts are REG_SZ; numbers are 4-byte REG_BINARY
// values, and a number read takes the first 4 bytes of whatever is stored.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/registry/registry.h"

inline constexpr const char* kProductKey = "SOFTWARE\\Brindlecot\\Harrowgleam\\9.00";

// Empty when the key or value is missing or not REG_SZ.
std::string ReadRegistryString(platform::HKEY root, std::string_view subKey, std::string_view value);
// Creates the key when missing.
void WriteRegistryString(platform::HKEY root, std::string_view subKey, std::string_view value,
                         std::string_view text);
// The default when the key or value is missing.
int ReadRegistryInt(platform::HKEY root, std::string_view subKey, std::string_view value, int defaultValue);
// Writes into an existing key only; 1 done, 0 when the key is missing or the write fails.
int WriteRegistryInt(platform::HKEY root, std::string_view subKey, std::string_view value, int number);
// The deletion's result code; 0 when a name is empty and nothing was tried.
platform::LONG DeleteRegistryValue(platform::HKEY root, std::string_view subKey, std::string_view value);

// The user whose mirror the per-user functions use: the login name, or the user named after
// " /S" once start-up has set it.
void SetMirrorUserName(std::string_view userName);
std::string MirrorUserName();

// Per-user mirror: HKLM\<section>\<user>.
int GetUserMachineInt(std::string_view section, std::string_view value, int defaultValue);
int WriteUserMachineInt(std::string_view section, std::string_view value, int number);
// Makes the section's key for this user when missing, so WriteUserMachineInt lands. 1/0.
int EnsureUserMachineSection(std::string_view section);
std::string GetUserMachineString(std::string_view section, std::string_view value, std::string_view defaultText);
void WriteUserMachineString(std::string_view section, std::string_view value, std::string_view text);
void DeleteUserMachineValue(std::string_view section, std::string_view value);

// Machine-wide section: HKLM\<product key>\<section>.
std::string GetProductMachineString(std::string_view section, std::string_view value,
                                    std::string_view defaultText);
void WriteProductMachineString(std::string_view section, std::string_view value, std::string_view text);
