#pragma once
// Module instances: the handle a program or shared library is known by. A module's own texts
// (its string table) are found through it.
namespace platform {

struct ModuleInstanceTag;
using HINSTANCE = const ModuleInstanceTag*;
using HMODULE = HINSTANCE;

}  // namespace platform

// The C runtime gives every program and shared library one of these, hidden inside the module.
// Declared as gcc declares it itself for a static object's destructor (a global variable's name is
// the same either way): with C linkage, a unit that had such an object before this header (as a
// unity build's batch may) failed to compile.
extern __attribute__((visibility("hidden"))) void* __dso_handle;

namespace platform {

// The instance of the module whose code calls it. Internal linkage on purpose: an inline
// function could be merged across modules and answer for the program inside a library.
static inline HINSTANCE ThisModuleInstance() { return reinterpret_cast<HINSTANCE>(&__dso_handle); }

}  // namespace platform
