#pragma once
// The newest session's tree of a media file, read the way a reader of the disc sees it (Joliet
// names first). libisofs reads the file directly: libisoburn would tie the tree to the drive's
// grab, which an image being imported may hold at the same time.
#include "platform/disc/burn_libraries.h"

#include <string>

namespace platform::disc_detail {

// A reference the caller unrefs; null when the file holds no readable tree.
IsoImage* LoadNewestTree(const std::string& mediaFile);

}  // namespace platform::disc_detail
