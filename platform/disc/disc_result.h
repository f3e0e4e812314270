#pragma once
// Results of disc operations: 32-bit codes, 0 for success and negative for a failure, which
// callers log as "Error:0x%08x". A failure that has a Windows error number carries it in its low
// word (0x8007xxxx); the two codes callers test for by value ("folder exists", "no previous
// session to import") keep the numbers those callers know.
#include "platform/base/last_error.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <string>

namespace platform {

using DiscResult = std::int32_t;

constexpr DiscResult DiscResultFromError(DWORD error) {
  return error == ERROR_SUCCESS ? 0 : static_cast<DiscResult>(0x80070000u | (error & 0xFFFFu));
}

constexpr bool DiscSucceeded(DiscResult result) { return result >= 0; }

inline constexpr DiscResult kDiscOk = 0;
// Not fatal: the folder the caller asked for is already in the image.
inline constexpr DiscResult kDiscFolderExists = static_cast<DiscResult>(0xC0AAB112u);
// Not fatal: the medium is blank, the image stays empty.
inline constexpr DiscResult kDiscNoSessionToImport = static_cast<DiscResult>(0xC0AAB150u);
// Anything the libraries report without a better name.
inline constexpr DiscResult kDiscFailed = static_cast<DiscResult>(0x80004005u);

inline constexpr DiscResult kDiscInvalidArgument = DiscResultFromError(ERROR_INVALID_PARAMETER);
inline constexpr DiscResult kDiscNoRecorder = DiscResultFromError(ERROR_INVALID_DRIVE);
// No medium, or the tray is open.
inline constexpr DiscResult kDiscNotReady = DiscResultFromError(ERROR_NOT_READY);
// Another owner holds the recorder, or it is writing.
inline constexpr DiscResult kDiscBusy = DiscResultFromError(ERROR_BUSY);
inline constexpr DiscResult kDiscCancelled = DiscResultFromError(ERROR_CANCELLED);
// Finalised, pressed, write-protected, or a kind of medium the recorder cannot write.
inline constexpr DiscResult kDiscMediumNotWritable = DiscResultFromError(ERROR_WRITE_PROTECT);
// The image is larger than the free space or the image's free-block limit.
inline constexpr DiscResult kDiscMediumFull = DiscResultFromError(ERROR_DISK_FULL);
inline constexpr DiscResult kDiscNotErasable = DiscResultFromError(ERROR_NOT_SUPPORTED);
inline constexpr DiscResult kDiscMediumDamaged = DiscResultFromError(ERROR_UNRECOGNIZED_MEDIA);
// The medium holds a session that a burn cut short did not finish.
inline constexpr DiscResult kDiscUnfinishedSession = DiscResultFromError(ERROR_DISK_CORRUPT);
// A name that an ISO 9660 + Joliet image cannot hold, or a name taken by a file or folder.
inline constexpr DiscResult kDiscBadName = DiscResultFromError(ERROR_INVALID_NAME);
inline constexpr DiscResult kDiscFileExists = DiscResultFromError(ERROR_FILE_EXISTS);
// The image was read from another medium, or the medium changed since.
inline constexpr DiscResult kDiscImageNotForMedium = DiscResultFromError(ERROR_NOT_SAME_DEVICE);
inline constexpr DiscResult kDiscWriteFailed = DiscResultFromError(ERROR_WRITE_FAULT);

// What a failure means, in words for a log line beside its code ("the disc is write-protected,
// ..."); empty for success and for codes without words.
std::string DiscResultText(DiscResult result);
// A log line's text with the failure's words after it ("<text>: <words>"); as it was without words.
std::string WithDiscResultText(std::string text, DiscResult result);

}  // namespace platform
