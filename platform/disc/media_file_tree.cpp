/*
 * Loads the directory tree of the newest session straight from a media file, without acquiring it
 * as a drive, and gives the caller an image reference to release, or null when a step fails.
 */
#include "platform/disc/media_file_tree.h"

namespace platform::disc_detail {

IsoImage* LoadNewestTree(const std::string& mediaFile) {
  if (!StartBurnLibraries()) return nullptr;
  IsoDataSource* source = nullptr;
  if (iso_data_source_new_from_file(mediaFile.c_str(), &source) < 0) return nullptr;
  IsoReadOpts* options = nullptr;
  IsoImage* image = nullptr;
  if (iso_read_opts_new(&options, 0) >= 0 && iso_image_new("", &image) >= 0) {
    // The first blocks of a file written in sessions hold the newest session's superblock.
    iso_read_opts_set_start_block(options, 0);
    // Images are written without Rock Ridge, so Joliet is where their long names are found.
    iso_read_opts_set_preferjoliet(options, 1);
    iso_read_opts_set_joliet_map(options, 1);
    iso_read_opts_set_no_aaip(options, 1);
    iso_read_opts_set_no_md5(options, 1);
    iso_read_opts_set_input_charset(options, "UTF-8");
    IsoReadImageFeatures* features = nullptr;
    if (iso_image_import(image, source, options, &features) < 0) {
      // A tree that failed to import is dropped here, so the caller gets an imported tree or null.
      iso_image_unref(image);
      image = nullptr;
    }
    if (features) iso_read_image_features_destroy(features);
  }
  if (options) iso_read_opts_free(options);
  iso_data_source_unref(source);
  return image;
}

}  // namespace platform::disc_detail
