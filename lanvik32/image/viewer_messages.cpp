/*
 * Loads texts from the library's string table and hands them out in a static buffer or shows them
 * in message boxes. ShowViewerMessage fills in the argument and passes the text to
 * ShowViewerMessageText, which cuts it, shows the box and then drops leftover input.
 * ShowViewerError builds its own box, captioned from the settings block.
 */
#include "lanvik32/image/viewer_messages.h"

#include <cstring>
#include <string>

#include "lanvik32/image/library_state.h"
#include "platform/base/string_table.h"
#include "platform/kernel/focus_window.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/messages.h"
#include "platform/ui/prompter.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kSharedBufferSize = 260;
constexpr std::size_t kErrorTextLimit = 199;
constexpr std::size_t kMessageTextLimit = 159;
constexpr platform::UINT kLibraryCaptionText = 4;
constexpr platform::UINT kLastKeyMessage = 0x0109;
constexpr platform::UINT kLastMouseMessage = 0x020E;

// The key or click that closed a box may still wait in the queue; it must not reach the window
// below. Only input is taken: posted work and WM_QUIT stay queued.
void DropInputLeftByTheBox() {
  platform::MSG message;
  // Takes one message at most: a waiting key message, or a mouse message when there is no key.
  if (!platform::PeekMessage(&message, 0, platform::WM_KEYDOWN, kLastKeyMessage, platform::PM_REMOVE))
    platform::PeekMessage(&message, 0, platform::WM_MOUSEMOVE, kLastMouseMessage, platform::PM_REMOVE);
}

char sharedBuffer[kSharedBufferSize];

}  // namespace

const char* LoadViewerString(platform::UINT id) {
  const std::string text = platform::LoadModuleString(ModuleInstance(), id);
  // One byte is kept for the terminator, so at most 259 bytes of text remain.
  const std::size_t length = std::min(text.size(), kSharedBufferSize - 1);
  std::memcpy(sharedBuffer, text.data(), length);
  sharedBuffer[length] = '\0';
  return sharedBuffer;
}

int ShowViewerError(platform::UINT id) {
  std::string text = platform::LoadModuleString(ModuleInstance(), id);
  if (text.size() > kErrorTextLimit) text.resize(kErrorTextLimit);
  std::string caption;
  // strnlen stops at the end of the field, so a caption that fills it without a terminator is not
  // read past. Without a block the caption is empty.
  if (const ViewerSettingsBlock* block = SettingsBlock())
    caption.assign(block->ErrorCaption, strnlen(block->ErrorCaption, sizeof block->ErrorCaption));
  return platform::MessageBox(platform::GetFocus(), text, caption, platform::MB_OK | platform::MB_ICONERROR);
}

int ShowViewerMessage(platform::UINT style, platform::UINT id, const std::string& argument) {
  std::string text = platform::LoadModuleString(ModuleInstance(), id);
  // Only the first "%s" is replaced, and percent signs in the argument show as they are.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return ShowViewerMessageText(style, std::move(text));
}

int ShowViewerMessageText(platform::UINT style, std::string text) {
  // The cut comes after filling, so the argument counts too: a 150-character format with a
  // 30-character argument makes 178 and loses 19.
  if (text.size() > kMessageTextLimit) text.resize(kMessageTextLimit);
  const int answer = platform::MessageBox(platform::GetFocus(), text,
                                         platform::LoadModuleString(ModuleInstance(), kLibraryCaptionText), style);
  DropInputLeftByTheBox();
  return answer;
}

}  // namespace lanvik32
