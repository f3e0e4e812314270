#pragma once
// Media as the writer's callers know them: the media class of a physical media type and whether
// the medium is rewritable, and the names a burn shows for media types.
#include <string>

#include "platform/base/win_types.h"

namespace falkwren {

// 0 none or not writable, 1 CD, 2 DVD, 3 DVD double layer, 4 HD DVD, 5 Blu-ray.
enum MediaClass : int { kMediaClassNone = 0, kMediaClassCd, kMediaClassDvd, kMediaClassDvdDualLayer, kMediaClassHdDvd, kMediaClassBluRay };

struct MediaClassOfType {
  int mediaClass = kMediaClassNone;
  bool rewritable = false;
};
MediaClassOfType ClassOfMediaType(platform::UINT type);

// The name of a type the recorder writes ("Unknown Media Type" for others).
std::string SupportedMediaName(platform::UINT type);
// The name of the medium in the drive ("Unknown Media Type or No Media" for others).
std::string CurrentMediaName(platform::UINT type);

}  // namespace falkwren
