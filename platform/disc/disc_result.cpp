/*
 * Turns a failure code into words for a log line, with an empty string standing for a code that
 * has none; WithDiscResultText relies on that to leave such a line as it was.
 */
#include "platform/disc/disc_result.h"

namespace platform {

std::string DiscResultText(DiscResult result) {
  // The labels must differ: two constants built from the same Windows error number would stop this
  // switch from compiling.
  switch (result) {
    case kDiscMediumNotWritable: return "the disc is write-protected, finalised, or of a kind this recorder cannot write";
    case kDiscMediumFull: return "the disc is too small for what was to be written";
    case kDiscNotReady: return "there is no disc in the drive, or its tray is open";
    case kDiscBusy: return "another program is using the recorder";
    case kDiscCancelled: return "the burn was cancelled";
    case kDiscNoRecorder: return "the recorder is not there";
    case kDiscMediumDamaged: return "the disc cannot be read; it may be damaged";
    case kDiscUnfinishedSession: return "the disc holds an unfinished session, left by a burn that was cut short";
    case kDiscWriteFailed: return "the recorder could not write the disc";
    case kDiscImageNotForMedium: return "the disc was changed during the burn";
    case kDiscBadName: return "a name cannot be written to the disc";
    case kDiscFileExists: return "a file of that name is on the disc already";
    case kDiscNotErasable: return "the disc cannot be erased";
    // Success lands here, and so do failures with no case above, such as kDiscFailed and
    // kDiscInvalidArgument.
    default: return {};
  }
}

std::string WithDiscResultText(std::string text, DiscResult result) {
  if (const std::string words = DiscResultText(result); !words.empty()) text += ": " + words;
  return text;
}

}  // namespace platform
