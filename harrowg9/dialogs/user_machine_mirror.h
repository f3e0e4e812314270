#pragma once
// Per-user copies of some settings under HKEY_LOCAL_MACHINE, keyed by the run's user name
// (UserName), so that a process started for another user finds that user's choices.
// The key is "<section>\<user>" below HKLM; the section is the product key or a bare name such
// as "Notification". Numbers are 4-byte binary values, texts REG_SZ. Reads fall back to the
// default; writes fail quietly. Without a user name nothing is read or written.
#include <string>

// The product key, the usual section of the per-user copies.
inline constexpr char kProductMachineKey[] = "SOFTWARE\\Brindlecot\\Harrowgleam\\9.00";

// The number, or the default when the key or value is missing.
int GetUserMachineInt(const std::string& section, const std::string& value, int defaultValue);
// Stored only when the user's key exists already; 1 done, 0 not stored.
int WriteUserMachineInt(const std::string& section, const std::string& value, int number);
// The text, or the default when it is missing or empty.
std::string GetUserMachineString(const std::string& section, const std::string& value,
                                 const std::string& defaultValue);
// Creates the user's key as needed.
void WriteUserMachineString(const std::string& section, const std::string& value,
                            const std::string& text);
// The machine-wide section key: the product key with the section below it (the folder paths
// pass the user name as section).
void WriteProductMachineString(const std::string& section, const std::string& value,
                               const std::string& text);
std::string GetProductMachineString(const std::string& section, const std::string& value,
                                    const std::string& defaultValue);
