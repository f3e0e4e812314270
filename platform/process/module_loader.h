#pragma once
// Shared objects loaded by path at run time (the outside viewer and filter modules), their
// entry points found by name.
#include <string>
#include <string_view>

#include "platform/base/module_instance.h"
#include "platform/base/win_types.h"

namespace platform {

// The module at that absolute path (Windows or POSIX form); never searched for along library
// paths. Null with ERROR_MOD_NOT_FOUND when it is missing, no shared object, or the path is
// relative.
HMODULE LoadLibrary(std::string_view path);

// The entry point of that name; null with ERROR_PROC_NOT_FOUND when the module has none.
void* GetProcAddress(HMODULE module, const char* name);

// The POSIX path of the loaded program or shared object the instance belongs to (the calling
// module's is ThisModuleInstance()); "" when none is known.
std::string GetModuleFileName(HINSTANCE module);

// A library of the system by its file name ("libburn.so.4"), found along the library paths as
// the program's own libraries are: for libraries that only some runs call, loaded when first
// needed. Null with ERROR_MOD_NOT_FOUND when it is missing or the name holds a folder.
HMODULE LoadSystemLibrary(const char* fileName);

// Unloads the module; FALSE with ERROR_INVALID_HANDLE for null.
BOOL FreeLibrary(HMODULE module);

// The entry point `entry` of the module `moduleName` in the running program's folder. Parts that
// need heavy outside libraries (a browser engine, a media player, video codecs) live in such
// modules, so that a process loads those libraries only when it first uses them. The module is
// loaded once and kept for the process: what it made may outlive any one caller. Null when the
// module or its entry is missing.
void* ModuleEntryBesideProgram(const char* moduleName, const char* entry);

}  // namespace platform
