#pragma once
// wx defines TRUE and FALSE as macros for old C code; the platform layer has them as typed
// constants (win_types.h), and a macro would break every use of those. This header comes right
// after wx's own in the precompiled header of every target that links platform_gui, so wx and
// platform headers can meet in one file in either order. wx's headers use neither macro.
#include <wx/defs.h>

#undef TRUE
#undef FALSE
