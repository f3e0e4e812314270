/*
 * Runs an outside viewer module through three entry points looked up by name: one makes the viewer
 * window, one loads the file into it, one releases it. Opening records the window and module in
 * the preview's state, and closing reads them back from there, so the two functions work as a pair
 * on one record. A failed opening undoes its own steps before it returns.
 */
#include "harrowg9/preview/add_on_viewer.h"

#include <cstring>
#include <string>

#include "common/add_on_modules.h"
#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "common/resource_strings.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_requests.h"
#include "platform/process/module_loader.h"

namespace harrowg9 {

namespace {

template <typename Proc>
Proc EntryPoint(platform::HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(platform::GetProcAddress(module, name));
}

}  // namespace

void ShowAddOnFailure(platform::HWND previewWindow) {
  platform::SetWindowText(previewWindow, LoadResString(kAddOnUnavailableText));
}

int OpenAddOnViewer(platform::HWND previewWindow) {
  PreviewState* state = FindPreviewState(previewWindow);
  const ViewerSettingsBlock* settings = PreviewHost().settings;
  if (state == nullptr || settings == nullptr) return 0;
  const platform::HMODULE module = LoadAddOnModule(state->TypeCode);
  const auto create = module != nullptr ? EntryPoint<ViewMgrCreateProc>(module, "ViewMgrCreate") : nullptr;
  const auto view = module != nullptr ? EntryPoint<ViewFileProc>(module, "ViewFile") : nullptr;
  const auto destroy = module != nullptr ? EntryPoint<ViewMgrDestroyProc>(module, "ViewMgrDestroy") : nullptr;
  // The path field may be filled to its last byte with no NUL, so the length is bounded by the
  // field; the string then supplies the terminator ViewFile gets.
  const std::string path(state->PreviewPath, strnlen(state->PreviewPath, sizeof state->PreviewPath));
  state->ContentHandle = nullptr;
  if (create != nullptr && view != nullptr) {
    state->ContentWindow = create(previewWindow, settings->PreviewAreaLeft, settings->PreviewAreaTop,
                                  settings->PreviewAreaWidth, settings->PreviewAreaHeight, 1, kAddOnViewerStyle);
    if (state->ContentWindow != 0 && view(state->ContentWindow, path.c_str()) != 0) {
      state->DisplayKind = kDisplayAddOnViewer;
      state->AuxModule = module;
      return 1;
    }
  }
  // The window goes before the library, since the release routine is code inside the module that
  // FreeLibrary may unload.
  if (state->ContentWindow != 0 && destroy != nullptr) destroy(state->ContentWindow);
  state->ContentHandle = nullptr;
  if (module != nullptr) platform::FreeLibrary(module);
  ShowAddOnFailure(previewWindow);
  return 0;
}

void CloseAddOnViewer(platform::HWND previewWindow) {
  PreviewState* state = FindPreviewState(previewWindow);
  // Only a preview showing an add-on viewer passes; DisplayKind is reset at the end, so a second
  // call does nothing.
  if (state == nullptr || state->DisplayKind != kDisplayAddOnViewer) return;
  const platform::HWND viewer = state->ContentWindow;
  platform::DestroyMessageTarget(viewer);
  if (state->AuxModule != nullptr) {
    if (const auto destroy = EntryPoint<ViewMgrDestroyProc>(state->AuxModule, "ViewMgrDestroy")) destroy(viewer);
    platform::FreeLibrary(state->AuxModule);
  }
  state->ContentHandle = nullptr;
  state->AuxHandle = nullptr;
  state->DisplayKind = kDisplayPainted;
}

}  // namespace harrowg9
