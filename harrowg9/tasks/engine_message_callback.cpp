/*
 * Answers the ZIP engine's messages by mapping each type to a prompt or to a fixed reply.
 * OnEngineMessage is the entry point: requests for a disk go through AskToInsert, which chooses
 * between the disc prompt and a message box, and plain notices go to Ask. The context is only
 * read, for the owner window and the CD drive. Some replies also write into the engine's caption
 * or name buffer, which must hold kMessageTextSize bytes.
 */
#include "harrowg9/tasks/engine_message_callback.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/drives.h"
#include "common/resource_strings.h"
#include "harrowg9/disc/cd_prompt.h"
#include "platform/ui/prompter.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

namespace {

using namespace platform;

constexpr UINT kProgramTitle = 57344;
constexpr UINT kInsertDiskOf = 603;
constexpr UINT kNotRemovable = 604;
constexpr UINT kSameSourceAndTarget = 605;
constexpr UINT kNotFirstDisk = 606;
constexpr UINT kInsertLastDisk = 607;
constexpr UINT kInsertFirstDisk = 608;
constexpr UINT kInsertDisk = 609;

constexpr std::uint32_t kMessageGoOn = 8;
constexpr std::uint32_t kMessageStop = 9;
constexpr std::uint32_t kMessageWrongFirstDisk = 10;

int Ask(const ZipCallbackContext* context, const std::string& text, UINT buttons) {
  // A null context is treated like one without a window: no box appears and -1 goes back in place
  // of a button.
  const HWND owner = context ? context->owner : 0;
  if (owner == 0) return -1;
  return MessageBox(owner, text, LoadResString(kProgramTitle), buttons | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// True also proves that the context is not null, which AskToInsert relies on when it reads the
// owner and the drive.
bool OnCdDrive(const ZipCallbackContext* context) {
  return context && context->archiveOnCd && context->archiveDrive != 0;
}

// Types 0, 1 and 10 ask for a disc on a CD drive through the insert-disc prompt (shown with or
// without an owner), else through a box.
int AskToInsert(const ZipCallbackContext* context, const std::string& text) {
  if (OnCdDrive(context)) return CCDPromt(context->owner, text, context->archiveDrive).DoModal();
  return Ask(context, text, MB_OKCANCEL);
}

void SetProgramTitle(char* caption) {
  if (caption == nullptr) return;
  const std::string title = LoadResString(kProgramTitle);
  // The text is cut to the buffer size and always terminated. Passing the title through %s keeps a
  // percent sign in it from being read as a format.
  std::snprintf(caption, zipengine::kMessageTextSize, "%s", title.c_str());
}

std::string InsertDiskText(std::int32_t a, std::int32_t b, bool withCount) {
  // The -1 markers must be tested before the casts, which would turn them into 4294967295. When
  // both are -1 the first-disk text wins. With a = 2 and b = 5, the counted form gets both numbers
  // and the other only the 2.
  if (a == -1) return LoadResString(kInsertFirstDisk);
  if (b == -1) return LoadResString(kInsertLastDisk);
  if (withCount) return FormatResourceString(kInsertDiskOf, static_cast<unsigned>(a), static_cast<unsigned>(b));
  return FormatResourceString(kInsertDisk, static_cast<unsigned>(a));
}

}  // namespace

int OnEngineMessage(std::uint32_t type, std::uint32_t, std::int32_t a, std::int32_t b, char* name, char* caption,
                    void* context) {
  const auto* place = static_cast<const ZipCallbackContext*>(context);
  switch (type) {
    case zipengine::kMessageInsertDisk:
      return AskToInsert(place, InsertDiskText(a, b, false));
    case zipengine::kMessageInsertDiskOf:
      return AskToInsert(place, InsertDiskText(a, b, true));
    case zipengine::kMessageNotRemovable:
      return Ask(place, LoadResString(kNotRemovable), MB_OK);
    case zipengine::kMessageSameSourceAndTarget:
      return Ask(place, LoadResString(kSameSourceAndTarget), MB_OK);
    case kMessageGoOn:
      SetProgramTitle(caption);
      return zipengine::kAnswerYes;
    case kMessageStop:
      return zipengine::kAnswerCancel;
    case kMessageWrongFirstDisk:
      return AskToInsert(place, LoadResString(kNotFirstDisk));
    case zipengine::kMessageTextRequest:
      return 1;
    case zipengine::kMessageVolumeName:
      // With a = 3 and b = 5 the name gets .z03 appended; with a = 0 or a = 5 it stays as it came.
      if (a != 0 && a != b && name != nullptr) {
        // The longest suffix is .z and ten digits, 13 bytes with the NUL, so 16 are enough.
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".z%02u", static_cast<unsigned>(a));
        const std::size_t length = strnlen(name, zipengine::kMessageTextSize);
        // A name with no NUL gives a length equal to the full size, so strcat never runs on it.
        // The strict comparison keeps a byte for the new NUL.
        if (length + std::strlen(suffix) < zipengine::kMessageTextSize) std::strcat(name, suffix);
      }
      return zipengine::kAnswerYes;
    default:
      // Types without a case of their own get the title and the answer 1, with no prompt.
      SetProgramTitle(caption);
      return 1;
  }
}

}  // namespace harrowg9
