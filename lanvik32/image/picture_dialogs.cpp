/*
 * Asks the user for sizes, frame numbers and replacement decisions through one installed
 * PictureDialogs object, and keeps the outcome in the settings block. With nothing installed each
 * question gets a fixed answer instead of waiting. SetPictureDialogs therefore comes before the
 * first question that should reach a user, and the settings block must exist before any Show
 * function is called.
 */
#include "lanvik32/image/picture_dialogs.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/file_attributes.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"
#include "platform/draw/device_context.h"
#include "platform/draw/window_dc.h"
#include "platform/ui/message_box.h"

namespace lanvik32 {

namespace {

// Not owned: the object must stay alive until another one, or null, is installed.
PictureDialogs* installed = nullptr;

constexpr std::size_t kFrameTextLimit = 11;
constexpr int kResolutionCount = 6;
constexpr platform::UINT kMaximumNumberText = 498;

// The edit's text read as the dialog reads a 16-bit signed number: leading digits, else 0.
std::int16_t ShortNumber(const std::string& text) {
  // from_chars skips no leading spaces and leaves `value` alone on failure, so "640 px" gives 640
  // while " 640" gives 0.
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return static_cast<std::int16_t>(value);
}

// " %lu bytes " and the last write in the user's default short formats.
std::string FileDetails(const std::string& path) {
  platform::WIN32_FILE_ATTRIBUTE_DATA data;
  // A file that cannot be queried has no details, and the confirmation then shows an empty text
  // for it.
  if (!platform::GetFileAttributesEx(path, platform::GetFileExInfoStandard, &data)) return {};
  std::string details = " " + std::to_string(data.nFileSizeLow) + " bytes ";
  platform::FILETIME local;
  platform::SYSTEMTIME time;
  if (!platform::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !platform::FileTimeToSystemTime(&local, &time))
    return details;
  // Zero-filled, so a formatting call that writes nothing leaves an empty text.
  char date[64] = {};
  char clock[64] = {};
  platform::GetDateFormat(platform::LOCALE_USER_DEFAULT, platform::LOCALE_NOUSEROVERRIDE | platform::DATE_SHORTDATE,
                          &time, nullptr, date, sizeof date);
  platform::GetTimeFormat(platform::LOCALE_USER_DEFAULT, platform::LOCALE_NOUSEROVERRIDE, &time, nullptr, clock,
                          sizeof clock);
  return details + date + " " + clock;
}

}  // namespace

void SetPictureDialogs(PictureDialogs* dialogs) { installed = dialogs; }

int ShowAreaSizeDialog() {
  ViewerSettingsBlock& block = *SettingsBlock();
  // An area not set yet starts as the whole screen. This is stored before the question, so it
  // remains even if the user cancels.
  if (block.PreviewAreaWidth == 0 || block.PreviewAreaHeight == 0) {
    const platform::HDC screen = platform::GetDC(0);
    block.PreviewAreaWidth = platform::GetDeviceCaps(screen, platform::HORZRES);
    block.PreviewAreaHeight = platform::GetDeviceCaps(screen, platform::VERTRES);
    platform::ReleaseDC(0, screen);
  }
  std::string width = std::to_string(block.PreviewAreaWidth);
  std::string height = std::to_string(block.PreviewAreaHeight);
  if (installed != nullptr && !installed->AskAreaSize(width, height)) return 0;
  block.PreviewAreaWidth = ShortNumber(width);
  block.PreviewAreaHeight = ShortNumber(height);
  // The source size follows the accepted area.
  block.SourceWidth = static_cast<std::uint32_t>(block.PreviewAreaWidth);
  block.SourceHeight = static_cast<std::uint32_t>(block.PreviewAreaHeight);
  return 1;
}

int ShowEnterFrameDialog(unsigned largest) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // The limit stands in WorkPosition until a number is accepted, and is still there after a
  // cancel.
  block.WorkPosition = largest;
  // Handed to the dialog to test its text; false means the number was refused. It refers to this
  // function's locals, so it must not be kept after AskFrameNumber returns.
  auto accept = [&](const std::string& text) {
    // Text without leading digits leaves this at 0, which is accepted as frame 0.
    unsigned long number = 0;
    const std::string digits = text.substr(0, kFrameTextLimit);
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (number > largest) {
      ShowViewerMessage(platform::MB_ICONERROR, kMaximumNumberText, std::to_string(largest));
      return false;
    }
    block.WorkPosition = static_cast<std::uint32_t>(number);
    return true;
  };
  // With no dialogs the answer is frame 0.
  if (installed == nullptr) return accept("0") ? 1 : 0;
  return installed->AskFrameNumber(accept) ? 1 : 0;
}

int ShowSelectSizeDialog() {
  static const std::vector<std::string> lines = {"128 x 192",   "256 x 384",   "512 x 768",
                                                 "1024 x 1536", "2048 x 3072", "4096 x 6144"};
  int chosen = -1;
  if (installed != nullptr && !installed->ChooseSize(lines, chosen)) return 0;
  // Line indices count from 0 and levels from 1, so choosing "512 x 768", index 2, stores 3. No
  // valid choice stores level 1.
  SettingsBlock()->PcdResolution = (chosen >= 0 && chosen < kResolutionCount ? chosen : 0) + 1;
  return 1;
}

int ShowConfirmReplaceDialog(const std::string& source, const std::string& target) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // With nobody to ask the answer is no, so a file is not replaced without consent.
  const int answer = installed != nullptr
                         ? installed->ConfirmReplace({target, FileDetails(target), source, FileDetails(source)})
                         : kReplaceNo;
  // Other answers leave the flag as it is, so an earlier cancel is not cleared here.
  if (answer == kReplaceCancel) block.ReplaceCancelled = 1;
  return answer;
}

}  // namespace lanvik32
