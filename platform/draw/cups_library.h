#pragma once
// libcups for this folder, loaded when a printer is first asked about: most runs print nothing,
// and cups brings its network, TLS and service-discovery libraries to every start otherwise.
#include <cups/cups.h>

#include "platform/process/library_function.h"

namespace platform::draw {

// Where it cannot be loaded, the system has no printers to offer.
inline const SystemLibrary kCupsLibrary{"libcups.so.2"};

}  // namespace platform::draw

// The functions this folder calls, each under its own name in namespace platform, where the calls
// find it before the library's declaration.
namespace platform {

#define HG_CUPS_LIBRARY_FUNCTION(name) HG_LIBRARY_FUNCTION(draw::kCupsLibrary, name)
HG_CUPS_LIBRARY_FUNCTION(cupsCopyDestInfo)
HG_CUPS_LIBRARY_FUNCTION(cupsFindDestDefault)
HG_CUPS_LIBRARY_FUNCTION(cupsFreeDestInfo)
HG_CUPS_LIBRARY_FUNCTION(cupsFreeDests)
HG_CUPS_LIBRARY_FUNCTION(cupsGetDestMediaByName)
HG_CUPS_LIBRARY_FUNCTION(cupsGetNamedDest)
HG_CUPS_LIBRARY_FUNCTION(cupsGetOption)
HG_CUPS_LIBRARY_FUNCTION(ippGetString)
#undef HG_CUPS_LIBRARY_FUNCTION

}  // namespace platform
