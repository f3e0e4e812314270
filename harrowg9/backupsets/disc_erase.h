#pragma once
// A quick erase of the rewritable disc in a drive, through the disc writer server when it is the
// chosen back end, else through our disc-mastering kit; it returns once the erase has ended.
namespace harrowg9 {

enum class DiscErase { kDone, kFailed, kNotReady };

DiscErase QuickEraseDiscInDrive(char letter);

}  // namespace harrowg9
