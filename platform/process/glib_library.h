#pragma once
// The GLib and GObject functions that more than one of the lazily loaded libraries' users call
// (GIO's, pango's), declared once, loaded with the first call.
#include <glib-object.h>

#include "platform/process/library_function.h"

namespace platform {

// GObject, with the GLib it brings.
inline const SystemLibrary kGObjectLibrary{"libgobject-2.0.so.0"};

#define HG_GLIB_LIBRARY_FUNCTION(name) HG_LIBRARY_FUNCTION(kGObjectLibrary, name)
HG_GLIB_LIBRARY_FUNCTION(g_free)
HG_GLIB_LIBRARY_FUNCTION(g_object_unref)
HG_GLIB_LIBRARY_FUNCTION(g_type_check_instance_cast)
HG_GLIB_LIBRARY_FUNCTION(g_type_check_instance_is_a)
#undef HG_GLIB_LIBRARY_FUNCTION

}  // namespace platform
