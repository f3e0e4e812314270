#pragma once
// GLib and GIO for this folder (desktop links, the trash's records, file type names and icons,
// formatting through the disk service), loaded when first used: a backup, restore or listing
// calls none of them, and GIO brings its mount, SELinux and module libraries to every start
// otherwise.
#include <gio/gio.h>
// GLib's TRUE and FALSE macros would break the platform's typed constants (win_types.h), which
// GLib's own macros then find instead.
#undef TRUE
#undef FALSE

#include "platform/base/win_types.h"
#include "platform/process/glib_library.h"
#include "platform/process/library_function.h"

namespace platform {

// GIO, with the GLib and GObject it brings.
inline const SystemLibrary kGioLibrary{"libgio-2.0.so.0"};

// The functions this folder calls, each under its own name in namespace platform, where the calls
// (also those in GLib's macros) find it before the library's declaration.
#define HG_GIO_LIBRARY_FUNCTION(name) HG_LIBRARY_FUNCTION(kGioLibrary, name)
HG_GIO_LIBRARY_FUNCTION(g_content_type_get_description)
HG_GIO_LIBRARY_FUNCTION(g_content_type_get_generic_icon_name)
HG_GIO_LIBRARY_FUNCTION(g_content_type_get_icon)
HG_GIO_LIBRARY_FUNCTION(g_content_type_guess)
HG_GIO_LIBRARY_FUNCTION(g_content_type_is_unknown)
HG_GIO_LIBRARY_FUNCTION(g_dbus_address_get_for_bus_sync)
HG_GIO_LIBRARY_FUNCTION(g_dbus_connection_call_sync)
HG_GIO_LIBRARY_FUNCTION(g_dbus_connection_new_for_address_sync)
HG_GIO_LIBRARY_FUNCTION(g_dbus_error_get_remote_error)
HG_GIO_LIBRARY_FUNCTION(g_dbus_error_is_remote_error)
HG_GIO_LIBRARY_FUNCTION(g_dbus_error_quark)
HG_GIO_LIBRARY_FUNCTION(g_dbus_error_strip_remote_error)
HG_GIO_LIBRARY_FUNCTION(g_error_free)
HG_GIO_LIBRARY_FUNCTION(g_error_matches)
HG_GIO_LIBRARY_FUNCTION(g_filename_from_uri)
HG_GIO_LIBRARY_FUNCTION(g_filename_to_uri)
HG_GIO_LIBRARY_FUNCTION(g_key_file_free)
HG_GIO_LIBRARY_FUNCTION(g_key_file_get_string)
HG_GIO_LIBRARY_FUNCTION(g_key_file_load_from_file)
HG_GIO_LIBRARY_FUNCTION(g_key_file_new)
HG_GIO_LIBRARY_FUNCTION(g_key_file_set_string)
HG_GIO_LIBRARY_FUNCTION(g_key_file_to_data)
HG_GIO_LIBRARY_FUNCTION(g_shell_parse_argv)
HG_GIO_LIBRARY_FUNCTION(g_strfreev)
HG_GIO_LIBRARY_FUNCTION(g_themed_icon_get_names)
HG_GIO_LIBRARY_FUNCTION(g_themed_icon_get_type)
HG_GIO_LIBRARY_FUNCTION(g_uri_escape_string)
HG_GIO_LIBRARY_FUNCTION(g_variant_builder_add)
HG_GIO_LIBRARY_FUNCTION(g_variant_builder_end)
HG_GIO_LIBRARY_FUNCTION(g_variant_builder_init)
HG_GIO_LIBRARY_FUNCTION(g_variant_get_bytestring)
HG_GIO_LIBRARY_FUNCTION(g_variant_get_child_value)
HG_GIO_LIBRARY_FUNCTION(g_variant_iter_init)
HG_GIO_LIBRARY_FUNCTION(g_variant_iter_next)
HG_GIO_LIBRARY_FUNCTION(g_variant_lookup_value)
HG_GIO_LIBRARY_FUNCTION(g_variant_n_children)
HG_GIO_LIBRARY_FUNCTION(g_variant_new)
HG_GIO_LIBRARY_FUNCTION(g_variant_new_boolean)
HG_GIO_LIBRARY_FUNCTION(g_variant_new_string)
HG_GIO_LIBRARY_FUNCTION(g_variant_type_checked_)
HG_GIO_LIBRARY_FUNCTION(g_variant_unref)
#undef HG_GIO_LIBRARY_FUNCTION

}  // namespace platform
