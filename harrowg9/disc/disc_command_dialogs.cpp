/*
 * Holds the one set of dialog functions, built empty on first use. Setting replaces the whole set,
 * so functions left out become empty.
 */
#include "harrowg9/disc/disc_command_dialogs.h"

#include <utility>

namespace harrowg9 {

namespace {

DiscCommandDialogs& Installed() {
  static DiscCommandDialogs dialogs;
  return dialogs;
}

}  // namespace

void SetDiscCommandDialogs(DiscCommandDialogs dialogs) { Installed() = std::move(dialogs); }

const DiscCommandDialogs& CurrentDiscCommandDialogs() { return Installed(); }

}  // namespace harrowg9
