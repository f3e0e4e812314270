/*
 * Keeps a map from type code to service table and puts finished text on the clipboard.
 */
#include "lanvik32/documents/sheet_services.h"

#include <map>

#include "lanvik32/image/library_state.h"
#include "platform/kernel/clipboard.h"

namespace lanvik32 {

namespace {

std::map<std::uint16_t, SheetServices>& Registry() {
  // Built at first use, so registering works however early it is called.
  static std::map<std::uint16_t, SheetServices> registry;
  return registry;
}

}  // namespace

void RegisterSheetServices(std::uint16_t typeCode, const SheetServices& services) {
  // A second registration of a code replaces the first.
  Registry()[typeCode] = services;
}

const SheetServices* FindSheetServices(std::uint16_t typeCode) {
  const auto found = Registry().find(typeCode);
  // The pointer stays valid as the map grows, since std::map nodes don't move.
  return found == Registry().end() ? nullptr : &found->second;
}

int PutSheetTextOnClipboard(platform::HGLOBAL text) {
  if (text == nullptr) return 0;
  const ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr || !platform::OpenClipboard(block->OwnerWindow)) {
    platform::GlobalFree(text);
    return 0;
  }
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::CF_TEXT, text);
  platform::CloseClipboard();
  return 1;
}

}  // namespace lanvik32
