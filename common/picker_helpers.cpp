/*
 * Each picker fills a request, hands it to the current prompter and copies the answer out only
 * when the prompter reports success. A cancelled dialog therefore leaves the caller's path or font
 * as it was, and gives an empty folder name. Nothing is kept between calls.
 */
#include "common/picker_helpers.h"

#include "common/resource_strings.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kProgramFilter = 552;
constexpr platform::UINT kSelectApplicationTitle = 558;

}  // namespace

std::string PickFolder(platform::HWND owner, const std::string& title) {
  platform::FolderPickRequest request;
  request.owner = owner;
  request.title = title;
  std::string folder;
  return platform::CurrentPrompter()->PickFolder(request, folder) ? folder : std::string();
}

int SelectApplicationFile(std::string& path, int kind) {
  platform::FileDialogRequest request;
  request.title = LoadResString(kSelectApplicationTitle);
  if (kind == kSelectProgramToRun || kind == kSelectProgramToStart)
    // The stored filter ends in one separator; the dialog's text ends in two.
    request.filter = LoadResString(kProgramFilter) + "|";
  request.filterIndex = 1;
  request.fileName = path;
  request.flags = platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST | platform::OFN_HIDEREADONLY;
  platform::FileDialogResult result;
  // A success without any path counts as a cancel, which also keeps front() off an empty list.
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return 0;
  path = result.paths.front();
  return 1;
}

int ChooseFontDialog(platform::HWND owner, platform::LOGFONT& font, bool fixedPitchOnly) {
  platform::FontPickRequest request;
  request.owner = owner;
  request.font = font;
  request.fixedPitchOnly = fixedPitchOnly;
  // The prompter writes into a copy, so whatever it leaves there on a cancel never reaches the
  // caller's font.
  platform::LOGFONT chosen = font;
  if (!platform::CurrentPrompter()->ChooseFont(request, chosen)) return 0;
  font = chosen;
  return 1;
}

void CopyLogFont(platform::LOGFONT& target, const platform::LOGFONT& source) { target = source; }
