/*
 * Chooses and fills the view that shows a file, and carries out the frame's preview commands,
 * reaching the windows through a PreviewWindows pointer that may be null. SetPreviewFile
 * classifies a path and stores it in the shared settings block; Refresh reads path and type code
 * back from there and passes them to PreviewFile, which opens the typed view or falls back to a
 * hex dump. The command methods share one list of ids and keep the option flags in step with the
 * stored settings.
 */
#include "harrowg9/preview/preview_hosting.h"

#include <cstring>

#include "common/preview_classifier.h"
#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/preview/media_device.h"
#include "harrowg9/preview/preview_view_command_ids.h"
#include "platform/base/files.h"

namespace harrowg9 {
namespace {

// Decides both the view class and the tool bar, so the two agree on what a sheet is.
bool IsSheetType(int typeCode) { return typeCode >= 400 && typeCode <= 499; }

// The whole size of an existing file; false when there is none.
bool FileSize(const std::string& path, std::uint64_t& size) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  // A file that exists but cannot be opened gives false too, for instance while another program
  // has it open for writing, since only read sharing is offered. The size is left untouched then.
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG length = 0;
  const bool known = platform::GetFileSizeEx(file, &length) != 0;
  platform::CloseHandle(file);
  // Written even when the length could not be read, so callers may use the size only when the
  // result is true.
  size = static_cast<std::uint64_t>(length);
  return known;
}

// Any nonzero value counts as on and becomes 0. The setting is written here, but the caller has to
// put the returned value into the flag in memory.
int ToggleStored(const Setting& setting, int value) {
  const int toggled = value ? 0 : 1;
  WriteSetting(setting, toggled);
  return toggled;
}

}  // namespace

// The size must be at least 1, or size - 1 wraps round. A field of 260 bytes keeps at most 259
// bytes of the path, and bytes after the NUL keep their old content.
void CopyViewerPath(char* field, std::size_t size, const std::string& path) {
  const std::size_t length = std::min(path.size(), size - 1);
  std::memcpy(field, path.data(), length);
  field[length] = '\0';
}

// The band is left unset when the result is false, so it may be read only after true. Codes 21 and
// 22 share the image bar with the 200s while 20 has none, and 307 is the one document code without
// a bar.
bool PreviewToolBarForType(int typeCode, PreviewToolbar& band) {
  if (typeCode == 21 || typeCode == 22 || (typeCode >= 200 && typeCode <= 299))
    band = PreviewToolbar::Image;
  else if (typeCode >= 100 && typeCode <= 199)
    band = PreviewToolbar::Media;
  else if (typeCode >= 300 && typeCode <= 399 && typeCode != 307)
    band = PreviewToolbar::Text;
  else if (IsSheetType(typeCode))
    band = PreviewToolbar::Sheet;
  else
    return false;
  return true;
}

// A size equal to the limit still passes: with a limit of 1000, 1000 is shown and 1001 is not. A
// negative limit switches the check off.
bool IsAbovePreviewLimit(std::uint64_t size, bool limitOn, long long limitBytes) {
  return limitOn && limitBytes >= 0 && size > static_cast<std::uint64_t>(limitBytes);
}

void PreviewHosting::PreviewFile(const std::string& path, int typeCode, bool hexFlag) {
  // A failed preview keeps no document: the next one starts clean.
  document_.reset();
  // Set again only at the very end, so both early returns leave no current path.
  currentPath_.clear();
  if (windows_ == nullptr) return;
  const GlobalOptionBlock limit = GetPreviewProcessOptions().block;
  std::uint64_t size = 0;
  // When the size cannot be read the file does not count as too large, and the views below get to
  // try it. A file above the limit opens no view, yet the frame is laid out and its path is
  // recorded.
  const bool tooLarge = FileSize(path, size) && IsAbovePreviewLimit(size, limit.limitOn != 0, limit.sizeLimitBytes);
  if (!tooLarge) {
    windows_->SelectPreviewTab();
    if (hexFlag) {
      OpenPreviewAsHex(path);
    } else {
      const PreviewViewClass view = IsSheetType(typeCode) ? PreviewViewClass::Sheet : PreviewViewClass::General;
      // The file is opened only if the view could be put in place; failure of either step leads to
      // the hex dump.
      const bool opened = windows_->ReplaceView(view) && windows_->OpenFile(path, typeCode);
      if (opened)
        RelayoutPreviewChild();
      else
        OpenPreviewAsHex(path);
      // Neither the typed view nor the hex dump came up, so no path is recorded for the file.
      if (windows_->CurrentView() == PreviewViewClass::None) return;
    }
  }
  windows_->RelayoutFrame();
  windows_->FocusFileList();
  currentPath_ = path;
}

bool PreviewHosting::OpenPreviewAsHex(const std::string& path) {
  document_.reset();
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG length = 0;
  // With an unknown length the dump is built as for an empty file instead of being given up.
  if (!platform::GetFileSizeEx(file, &length)) length = 0;
  auto document = std::make_unique<CHarrowgleamDoc>();
  document->Serialize(file, static_cast<std::uint64_t>(length));
  document->SetPathName(path);
  // The new document stays local until the hex view is in place, so a failure here drops it and
  // leaves document_ empty.
  if (windows_ == nullptr || !windows_->ReplaceView(PreviewViewClass::Hex)) return false;
  // Moved into the member before it is shown, because the view is handed a reference and the
  // document has to outlive this call.
  document_ = std::move(document);
  windows_->ShowHexDocument(*document_);
  return true;
}

void PreviewHosting::RelayoutPreviewChild() {
  if (windows_ == nullptr || GetPreviewProcessOptions().toolbar == 0) return;
  PreviewToolbar band;
  // Asks the view for its code instead of using the one PreviewFile was given, as the two may
  // differ. A code without a bar leaves the tool bars as they are.
  if (PreviewToolBarForType(windows_->ShownTypeCode(), band)) windows_->ShowToolBar(band);
}

// The video device is closed even when there are no windows. document_ is kept until the next
// preview replaces it.
void PreviewHosting::ClosePreviewWindows() {
  if (windows_ != nullptr) windows_->HidePreview();
  CloseAviVideoDevice();
  currentPath_.clear();
}

void PreviewHosting::Refresh() {
  const ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr) return;
  // A copy, so the path stays the same even if the block's field is rewritten while the file is
  // being opened.
  const std::string path = settings->CurrentFilePath;
  std::uint64_t size = 0;
  // FileSize serves only as a test that the file can be opened; the size is not used, and an empty
  // file passes.
  if (!path.empty() && FileSize(path, size))
    PreviewFile(path, settings->CurrentTypeCode, false);
  else
    ClosePreviewWindows();
}

void PreviewHosting::SetPreviewFile(const std::string& path) {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || windows_ == nullptr) return;
  // A file the type table refuses (empty, excluded) is not previewed.
  if (ClassifyPreviewFile(path) != 1) {
    ClosePreviewWindows();
    return;
  }
  // Has to come before Refresh, which takes the path from the block and not from an argument.
  CopyViewerPath(settings->CurrentFilePath, sizeof settings->CurrentFilePath, path);
  Refresh();
}

// IsCommandEnabled falls back on this list and OnCommand asks IsCommandEnabled first, so a new
// command has to be added here as well as to the switch in OnCommand.
bool PreviewHosting::IsPreviewCommand(platform::UINT id) {
  switch (id) {
    case ID_FIND_TEXT:
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE:
    case ID_NO_PREVIEW:
    case ID_PREVIEW_TOOLBAR:
    case ID_PROGRAM_TOOLBAR:
    case ID_PREVIEW_STATUS_BAR:
    case ID_PREVIEW_SET_FILE:
    case ID_NEW_HEX_WINDOW:
      return true;
    default:
      return false;
  }
}

// The view itself answers for its three commands. The option toggles work without windows, and an
// unknown id is disabled.
bool PreviewHosting::IsCommandEnabled(platform::UINT id) const {
  switch (id) {
    case ID_FIND_TEXT:
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE:
      return windows_ != nullptr && windows_->ViewCommandEnabled(id);
    case ID_PREVIEW_SET_FILE:
    case ID_NEW_HEX_WINDOW: return windows_ != nullptr;
    default: return IsPreviewCommand(id);
  }
}

bool PreviewHosting::IsCommandChecked(platform::UINT id) const {
  switch (id) {
    case ID_NO_PREVIEW: return GetPreviewProcessOptions().noPreview != 0;
    case ID_PREVIEW_TOOLBAR: return GetPreviewProcessOptions().toolbar != 0;
    case ID_PROGRAM_TOOLBAR: return ProgramToolbarFlag != 0;
    case ID_PREVIEW_STATUS_BAR: return PreviewStatusFlag != 0;
    default: return false;
  }
}

void PreviewHosting::OnCommand(platform::UINT id) {
  // This check also guarantees that windows_ is set for the view commands, which use it below
  // without a test.
  if (!IsCommandEnabled(id)) return;
  // A working copy: a changed option takes effect only once the copy is handed back with
  // SetPreviewProcessOptions.
  PreviewProcessOptions options = GetPreviewProcessOptions();
  switch (id) {
    case ID_FIND_TEXT:
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE:
      windows_->RunViewCommand(id);
      break;
    case ID_NO_PREVIEW:
      options.noPreview = ToggleStored(settings::kNoPreview, options.noPreview);
      SetPreviewProcessOptions(options);
      break;
    case ID_PREVIEW_TOOLBAR:
      options.toolbar = ToggleStored(settings::kPreviewToolbar, options.toolbar);
      SetPreviewProcessOptions(options);
      break;
    case ID_PROGRAM_TOOLBAR:
      // This flag and the status bar flag are process-wide variables outside the options block, so
      // they change even without windows, and an existing window is updated at once.
      ProgramToolbarFlag = ToggleStored(settings::kProgramToolbar, ProgramToolbarFlag);
      if (windows_ != nullptr) windows_->ShowProgramToolBar(ProgramToolbarFlag != 0);
      break;
    case ID_PREVIEW_STATUS_BAR:
      PreviewStatusFlag = ToggleStored(settings::kPreviewStatus, PreviewStatusFlag);
      if (windows_ != nullptr) windows_->ShowStatusBar(PreviewStatusFlag != 0);
      break;
    case ID_PREVIEW_SET_FILE:
      Refresh();
      break;
    // The type code is passed along but has no effect, as the hex flag skips the choice of view by
    // type.
    case ID_NEW_HEX_WINDOW:
      // The view left the file and its code in the settings block.
      if (const ViewerSettingsBlock* settings = PreviewHost().settings)
        PreviewFile(settings->CurrentFilePath, settings->CurrentTypeCode, true);
      break;
    default:
      break;
  }
}

}  // namespace harrowg9
