#pragma once
// libburn, libisofs and libisoburn for C++ callers of this folder. libburn puts its declarations
// into a C++ namespace of its own while libisoburn declares the same structs globally, so both
// would name different types; libburn is read as plain C here so that all three agree.
#include <cstdint>

#ifndef HAVE_STDINT_H
#define HAVE_STDINT_H 1
#endif

extern "C" {
#define DOXYGEN
#include <libburn/libburn.h>
#undef DOXYGEN
}

namespace burn {
using ::burn_disc_status;
}

#include <libisofs/libisofs.h>
#include <libisoburn/libisoburn.h>

#include <atomic>
#include <mutex>

namespace platform::disc_detail {

// Loads the three libraries (once) and starts them: quiet on stderr, names taken and given as
// UTF-8 whatever the locale says. False when they cannot be loaded or started.
bool StartBurnLibraries();

// The libraries' function of that name, the libraries loaded when first asked for; null when they
// are missing.
void* BurnLibraryEntry(const char* name);

// One function of the libraries, looked up at its first call: a program maps the libraries only
// once it works with a disc, which most runs never do.
template <typename Function>
class BurnLibraryFunction;

template <typename Result, typename... Arguments>
class BurnLibraryFunction<Result (*)(Arguments...)> {
 public:
  explicit constexpr BurnLibraryFunction(const char* name) : name_(name) {}

  Result operator()(Arguments... arguments) const {
    Result (*entry)(Arguments...) = entry_.load(std::memory_order_acquire);
    if (entry == nullptr) {
      entry = reinterpret_cast<Result (*)(Arguments...)>(BurnLibraryEntry(name_));
      entry_.store(entry, std::memory_order_release);
    }
    return entry(arguments...);
  }

 private:
  const char* name_;
  mutable std::atomic<Result (*)(Arguments...)> entry_{nullptr};
};

}  // namespace platform::disc_detail

// The functions this folder calls, each under its own name in namespace platform, where the calls
// find it before the library's declaration.
namespace platform {

#define HG_BURN_LIBRARY_FUNCTION(name) \
  inline const disc_detail::BurnLibraryFunction<decltype(&::name)> name{#name};
HG_BURN_LIBRARY_FUNCTION(burn_disc_add_session)
HG_BURN_LIBRARY_FUNCTION(burn_disc_create)
HG_BURN_LIBRARY_FUNCTION(burn_disc_erasable)
HG_BURN_LIBRARY_FUNCTION(burn_disc_free)
HG_BURN_LIBRARY_FUNCTION(burn_disc_get_profile)
HG_BURN_LIBRARY_FUNCTION(burn_disc_get_sectors)
HG_BURN_LIBRARY_FUNCTION(burn_disc_get_sessions)
HG_BURN_LIBRARY_FUNCTION(burn_disc_write)
HG_BURN_LIBRARY_FUNCTION(burn_drive_cancel)
HG_BURN_LIBRARY_FUNCTION(burn_drive_free_speedlist)
HG_BURN_LIBRARY_FUNCTION(burn_drive_get_all_profiles)
HG_BURN_LIBRARY_FUNCTION(burn_drive_get_drive_role)
HG_BURN_LIBRARY_FUNCTION(burn_drive_get_read_speed)
HG_BURN_LIBRARY_FUNCTION(burn_drive_get_speedlist)
HG_BURN_LIBRARY_FUNCTION(burn_drive_get_status)
HG_BURN_LIBRARY_FUNCTION(burn_drive_info_free)
HG_BURN_LIBRARY_FUNCTION(burn_drive_obtain_scsi_adr)
HG_BURN_LIBRARY_FUNCTION(burn_drive_set_speed)
HG_BURN_LIBRARY_FUNCTION(burn_drive_wrote_well)
HG_BURN_LIBRARY_FUNCTION(burn_get_read_capacity)
HG_BURN_LIBRARY_FUNCTION(burn_msgs_set_severities)
HG_BURN_LIBRARY_FUNCTION(burn_precheck_write)
HG_BURN_LIBRARY_FUNCTION(burn_session_add_track)
HG_BURN_LIBRARY_FUNCTION(burn_session_create)
HG_BURN_LIBRARY_FUNCTION(burn_session_free)
HG_BURN_LIBRARY_FUNCTION(burn_session_get_tracks)
HG_BURN_LIBRARY_FUNCTION(burn_source_free)
HG_BURN_LIBRARY_FUNCTION(burn_track_create)
HG_BURN_LIBRARY_FUNCTION(burn_track_define_data)
HG_BURN_LIBRARY_FUNCTION(burn_track_free)
HG_BURN_LIBRARY_FUNCTION(burn_track_get_counters)
HG_BURN_LIBRARY_FUNCTION(burn_track_set_source)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_auto_write_type)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_free)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_new)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_set_multi)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_set_start_byte)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_set_underrun_proof)
HG_BURN_LIBRARY_FUNCTION(burn_write_opts_set_write_type)
HG_BURN_LIBRARY_FUNCTION(iso_data_source_new_from_file)
HG_BURN_LIBRARY_FUNCTION(iso_data_source_unref)
HG_BURN_LIBRARY_FUNCTION(iso_dir_get_children)
HG_BURN_LIBRARY_FUNCTION(iso_dir_get_children_count)
HG_BURN_LIBRARY_FUNCTION(iso_dir_iter_free)
HG_BURN_LIBRARY_FUNCTION(iso_dir_iter_next)
HG_BURN_LIBRARY_FUNCTION(iso_file_get_stream)
HG_BURN_LIBRARY_FUNCTION(iso_image_add_new_dir)
HG_BURN_LIBRARY_FUNCTION(iso_image_add_new_file)
HG_BURN_LIBRARY_FUNCTION(iso_image_create_burn_source)
HG_BURN_LIBRARY_FUNCTION(iso_image_get_root)
HG_BURN_LIBRARY_FUNCTION(iso_image_get_volume_id)
HG_BURN_LIBRARY_FUNCTION(iso_image_import)
HG_BURN_LIBRARY_FUNCTION(iso_image_new)
HG_BURN_LIBRARY_FUNCTION(iso_image_ref)
HG_BURN_LIBRARY_FUNCTION(iso_image_set_volume_id)
HG_BURN_LIBRARY_FUNCTION(iso_image_unref)
HG_BURN_LIBRARY_FUNCTION(iso_node_get_atime)
HG_BURN_LIBRARY_FUNCTION(iso_node_get_mtime)
HG_BURN_LIBRARY_FUNCTION(iso_node_get_name)
HG_BURN_LIBRARY_FUNCTION(iso_node_get_type)
HG_BURN_LIBRARY_FUNCTION(iso_node_remove)
HG_BURN_LIBRARY_FUNCTION(iso_node_set_atime)
HG_BURN_LIBRARY_FUNCTION(iso_node_set_ctime)
HG_BURN_LIBRARY_FUNCTION(iso_node_set_mtime)
HG_BURN_LIBRARY_FUNCTION(iso_read_image_features_destroy)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_free)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_new)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_input_charset)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_joliet_map)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_no_aaip)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_no_md5)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_preferjoliet)
HG_BURN_LIBRARY_FUNCTION(iso_read_opts_set_start_block)
HG_BURN_LIBRARY_FUNCTION(iso_set_local_charset)
HG_BURN_LIBRARY_FUNCTION(iso_set_msgs_severities)
HG_BURN_LIBRARY_FUNCTION(iso_stream_close)
HG_BURN_LIBRARY_FUNCTION(iso_stream_open)
HG_BURN_LIBRARY_FUNCTION(iso_stream_read)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_free)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_new)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_allow_deep_paths)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_allow_longer_paths)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_appendable)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_iso_level)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_joliet)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_joliet_long_names)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_joliet_longer_paths)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_ms_block)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_no_force_dots)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_omit_version_numbers)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_rockridge)
HG_BURN_LIBRARY_FUNCTION(iso_write_opts_set_will_cancel)
HG_BURN_LIBRARY_FUNCTION(isoburn_activate_session)
HG_BURN_LIBRARY_FUNCTION(isoburn_attach_image)
HG_BURN_LIBRARY_FUNCTION(isoburn_cancel_prepared_write)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_available_space)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_erasable)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_erase)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_get_msc1)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_get_status)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_track_lba_nwa)
HG_BURN_LIBRARY_FUNCTION(isoburn_disc_write)
HG_BURN_LIBRARY_FUNCTION(isoburn_drive_aquire)
HG_BURN_LIBRARY_FUNCTION(isoburn_drive_release)
HG_BURN_LIBRARY_FUNCTION(isoburn_drive_wrote_well)
HG_BURN_LIBRARY_FUNCTION(isoburn_get_fifo_status)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_destroy)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_get_effective_lba)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_new)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_set_extensions)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_set_level)
HG_BURN_LIBRARY_FUNCTION(isoburn_igopt_set_relaxed)
HG_BURN_LIBRARY_FUNCTION(isoburn_initialize)
HG_BURN_LIBRARY_FUNCTION(isoburn_prepare_disc)
HG_BURN_LIBRARY_FUNCTION(isoburn_read_image)
HG_BURN_LIBRARY_FUNCTION(isoburn_read_iso_head)
HG_BURN_LIBRARY_FUNCTION(isoburn_ropt_destroy)
HG_BURN_LIBRARY_FUNCTION(isoburn_ropt_new)
HG_BURN_LIBRARY_FUNCTION(isoburn_ropt_set_extensions)
HG_BURN_LIBRARY_FUNCTION(isoburn_ropt_set_input_charset)
HG_BURN_LIBRARY_FUNCTION(isoburn_sync_after_write)
HG_BURN_LIBRARY_FUNCTION(isoburn_toc_disc_free)
HG_BURN_LIBRARY_FUNCTION(isoburn_toc_disc_get_sessions)
HG_BURN_LIBRARY_FUNCTION(isoburn_toc_drive_get_disc)
HG_BURN_LIBRARY_FUNCTION(isoburn_toc_session_get_tracks)
HG_BURN_LIBRARY_FUNCTION(isoburn_toc_track_get_entry)
#undef HG_BURN_LIBRARY_FUNCTION

}  // namespace platform

namespace platform::disc_detail {

// Drive acquisition and release are not safe against each other in libburn; they run under
// this lock.
std::mutex& DriveListMutex();

}  // namespace platform::disc_detail
