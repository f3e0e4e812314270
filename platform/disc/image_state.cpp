/*
 * Creates the libisofs tree of an image, sets how it is written, and turns it into a byte stream
 * to be measured or read. ImageSectors makes a burn source just for its size and cancels it, while
 * ImageReader keeps one and serves reads of any length from whole sectors. Both set the start
 * address and options alike, so the measured size fits the layout that is read out.
 */
#include "platform/disc/image_state.h"

#include "platform/disc/disc_image.h"

#include <algorithm>
#include <cstring>

namespace platform::disc_detail {

namespace {

constexpr int kSectorSize = 2048;

}  // namespace

// The image stays null when the libraries do not start or the tree cannot be made.
ImageState::ImageState() {
  if (StartBurnLibraries()) iso_image_new("", &image);
}

ImageState::~ImageState() {
  if (image) iso_image_unref(image);
}

// Level 3 lets files pass 4 GiB; deep and long paths and long Joliet names keep every name as
// given, where strict rules would cut or move it, and Joliet names get neither a forced dot nor
// a version number (";1"), so a reader sees each name as it was added. No Rock Ridge: readers
// see Joliet names.
void ApplyWriteOptions(const ImageState& state, IsoWriteOpts* options) {
  iso_write_opts_set_iso_level(options, 3);
  iso_write_opts_set_rockridge(options, 0);
  iso_write_opts_set_joliet(options, (state.fileSystems & kDiscJoliet) ? 1 : 0);
  iso_write_opts_set_allow_deep_paths(options, 1);
  iso_write_opts_set_allow_longer_paths(options, 1);
  iso_write_opts_set_joliet_longer_paths(options, 1);
  iso_write_opts_set_joliet_long_names(options, 1);
  iso_write_opts_set_omit_version_numbers(options, 2);  // Joliet alone
  iso_write_opts_set_no_force_dots(options, 2);         // Joliet alone
}

// The libisoburn counterpart of the options above. The two must change together, or a session
// written to a medium would differ from what ImageSectors measured.
void ApplyWriteOptions(const ImageState& state, isoburn_imgen_opts* options) {
  isoburn_igopt_set_level(options, 3);
  isoburn_igopt_set_extensions(options, (state.fileSystems & kDiscJoliet) ? isoburn_igopt_joliet : 0);
  isoburn_igopt_set_relaxed(options, isoburn_igopt_allow_deep_paths | isoburn_igopt_allow_longer_paths |
                                         isoburn_igopt_joliet_longer_paths | isoburn_igopt_joliet_long_names |
                                         isoburn_igopt_only_iso_versions | isoburn_igopt_no_j_force_dots);
}

DWORD ImageSectors(const ImageState& state, DWORD startLba) {
  IsoWriteOpts* options = nullptr;
  if (iso_write_opts_new(&options, 0) < 0) return 0;
  ApplyWriteOptions(state, options);
  // A nonzero start lays the image out as an added session whose block addresses begin there; zero
  // leaves a stand-alone image.
  if (startLba) {
    iso_write_opts_set_appendable(options, 1);
    iso_write_opts_set_ms_block(options, startLba);
  }
  // Tells libisofs that this source will be dropped unread, since only its size is wanted.
  iso_write_opts_set_will_cancel(options, 1);
  burn_source* source = nullptr;
  DWORD sectors = 0;
  if (iso_image_create_burn_source(state.image, options, &source) >= 0 && source) {
    sectors = static_cast<DWORD>(source->get_size(source) / kSectorSize);
    source->cancel(source);
    burn_source_free(source);
  }
  iso_write_opts_free(options);
  return sectors;
}

ImageReader::ImageReader(const ImageState& state, DWORD startLba, DiscResult* result) {
  *result = kDiscFailed;
  if (iso_write_opts_new(&options_, 0) < 0) return;
  ApplyWriteOptions(state, options_);
  if (startLba) {
    iso_write_opts_set_appendable(options_, 1);
    iso_write_opts_set_ms_block(options_, startLba);
  }
  if (iso_image_create_burn_source(state.image, options_, &source_) < 0) {
    // Null keeps the destructor from cancelling a source that was never made, and makes Read
    // return -1.
    source_ = nullptr;
    return;
  }
  *result = kDiscOk;
}

ImageReader::~ImageReader() {
  if (source_) {
    // libisofs' writer thread stops only when told to.
    source_->cancel(source_);
    burn_source_free(source_);
  }
  if (options_) iso_write_opts_free(options_);
}

int ImageReader::ReadSector(unsigned char* sector) {
  return source_->read_xt ? source_->read_xt(source_, sector, kSectorSize)
                          : source_->read(source_, sector, kSectorSize);
}

// Serves leftovers first, then reads whole sectors straight into the buffer and a final partial
// one through pending_. A first read of 3000 bytes puts 2048 in directly, fetches a sector into
// pending_ and takes 952 bytes of it; the other 1096 wait for the next call. A failure gives -1
// even when some bytes were already copied, and the end of the image gives a short count, then 0.
int ImageReader::Read(unsigned char* buffer, int size) {
  if (!source_) return -1;
  int done = 0;
  while (done < size) {
    if (pendingStart_ < pendingEnd_) {
      const int count = std::min(size - done, pendingEnd_ - pendingStart_);
      std::memcpy(buffer + done, pending_ + pendingStart_, static_cast<std::size_t>(count));
      pendingStart_ += count;
      done += count;
      continue;
    }
    const bool whole = size - done >= kSectorSize;
    const int got = ReadSector(whole ? buffer + done : pending_);
    if (got < 0) return -1;
    if (got == 0) break;
    if (whole) {
      done += got;
    } else {
      pendingStart_ = 0;
      pendingEnd_ = got;
    }
  }
  return done;
}

}  // namespace platform::disc_detail
