#pragma once
// libcups for this folder, loaded when a printer is first asked about: most runs print nothing,
// and cups brings its network, TLS and service-discovery libraries to every start otherwise.
#include <cups/cups.h>

#include "platform/process/library_function.h"

namespace platform::draw {

// True once libcups is loaded; false when it cannot be, when the system has no printers to offer.
bool CupsLibraryLoaded();

// libcups's function of that name; null when the library or the function is missing.
void* CupsLibraryEntry(const char* name);

}  // namespace platform::draw

// The functions this folder calls, each under its own name in namespace platform, where the calls
// find it before the library's declaration.
namespace platform {

#define HG_CUPS_LIBRARY_FUNCTION(name) \
  inline const LibraryFunction<decltype(&::name)> name{draw::CupsLibraryEntry, #name};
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
