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

#include <mutex>

namespace platform::disc_detail {

// Starts the three libraries once per process: quiet on stderr, names taken and given as UTF-8
// whatever the locale says. False when they cannot start.
bool StartBurnLibraries();

// Drive acquisition and release are not safe against each other in libburn; they run under
// this lock.
std::mutex& DriveListMutex();

}  // namespace platform::disc_detail
