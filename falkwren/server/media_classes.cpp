/*
 * Maps a physical media type to a class with a rewritable flag, through a switch, and to a display
 * name, through a table indexed by the type.
 */
#include "falkwren/server/media_classes.h"

#include <array>

#include "platform/disc/media_types.h"

namespace falkwren {

namespace {

// The order of the entries must follow the platform's type numbers. Slot 0 is null, so the lookups
// have to keep type 0 out: a std::string cannot be built from a null pointer.
constexpr std::array<const char*, 20> kMediaNames{
    nullptr,
    "CD-ROM or CD-R/RW media",
    "CD-R",
    "CD-RW",
    "DVD ROM",
    "DVD-RAM",
    "DVD+R",
    "DVD+RW",
    "DVD+R Dual Layer",
    "DVD-R",
    "DVD-RW",
    "DVD-R Dual Layer",
    "random-access writes",
    "DVD+RW DL",
    "HD DVD-ROM",
    "HD DVD-R",
    "HD DVD-RAM",
    "Blu-ray DVD (BD-ROM)",
    "Blu-ray media",
    "Blu-ray Rewritable media",
};

}  // namespace

MediaClassOfType ClassOfMediaType(platform::UINT type) {
  using namespace platform;
  switch (type) {
    case kMediaCdR: return {kMediaClassCd, false};
    case kMediaCdRw: return {kMediaClassCd, true};
    case kMediaDvdPlusR:
    case kMediaDvdDashR: return {kMediaClassDvd, false};
    case kMediaDvdPlusRw:
    case kMediaDvdDashRw: return {kMediaClassDvd, true};
    case kMediaDvdPlusRDualLayer:
    case kMediaDvdDashRDualLayer: return {kMediaClassDvdDualLayer, false};
    case kMediaDvdPlusRwDualLayer: return {kMediaClassDvdDualLayer, true};
    case kMediaHdDvdR: return {kMediaClassHdDvd, false};
    case kMediaBdR: return {kMediaClassBluRay, false};
    case kMediaBdRe: return {kMediaClassBluRay, true};
    // Types without a case, DVD-RAM among them, come out as class none and not rewritable.
    default: return {};
  }
}

std::string SupportedMediaName(platform::UINT type) {
  // Type 19 is the last with a name; 0, 20 and above get the fallback.
  return type > 0 && type < kMediaNames.size() ? kMediaNames[type] : "Unknown Media Type";
}

std::string CurrentMediaName(platform::UINT type) {
  return type > 0 && type < kMediaNames.size() ? kMediaNames[type] : "Unknown Media Type or No Media";
}

}  // namespace falkwren
