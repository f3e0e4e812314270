#pragma once
// A file's content in a libisofs tree, read from one of our streams. libisofs reads it on its
// own thread while an image is laid out; a read that fails is noted in the image's
// SourceFailure, because libisofs itself would only fill the gap with zeros.
#include "platform/disc/burn_libraries.h"
#include "platform/disc/disc_stream.h"
#include "platform/disc/image_state.h"

#include <memory>

namespace platform::disc_detail {

// A new stream reference for iso_image_add_new_file, which takes it over; null when out of memory.
IsoStream* NewContentStream(std::unique_ptr<DiscStream> content, std::shared_ptr<SourceFailure> failure);

}  // namespace platform::disc_detail
