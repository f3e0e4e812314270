/*
 * Fills a rich text child of the preview window from a text file, an RTF file or document text
 * already in memory, and writes a child's text back to disk. The open functions find the window's
 * PreviewState, create the child, stream the text in, set the line width and show the child last.
 * Text is decoded to UTF-8 with "\n" line ends on the way in and gets "\r\n" on the way out. The
 * stream functions return a character count, and the open functions take zero as failure and
 * remove the child again.
 */
#include "lanvik32/documents/text_views.h"

#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/atomic_file.h"
#include "platform/base/code_pages.h"
#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/base/path_map.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/rich_edit_window.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace lanvik32 {

namespace {

constexpr int kPreviewEditId = 116;
constexpr platform::UINT kDefaultFaceName = 65513;
constexpr platform::LONG kDefaultPointHeight = -9;
constexpr platform::LONG kPageLineTwips = 10080;  // 7 inches
constexpr platform::LONG kBoldWeight = 700;

// UTF-16 by its byte-order mark, in either byte order (a lone surrogate becomes U+FFFD).
std::string Utf16Text(std::string_view bytes, bool bigEndian) {
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  // Stops before an odd last byte: five bytes give two units.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the cast a byte such as E9 could be negative and its sign bits would spoil the
    // combined unit.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 3D D8 give D83D in little-endian order. Surrogates are stored as they come, and
    // the conversion below joins the pairs.
    wide += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return platform::WideToMultiByte(wide, platform::CP_UTF8);
}

// A file's text as UTF-8: UTF-16 or UTF-8 when a byte-order mark says so, else text of the system
// code page (UTF-8) as it is, and other bytes as Windows-1252.
std::string DecodedText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return Utf16Text(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16Text(bytes.substr(2), true);
  // Only the mark is dropped. The rest passes the same check as an unmarked file, so bad UTF-8
  // after a mark still falls back to Windows-1252.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The strict flag makes the first conversion return nothing on an invalid byte, so an empty
  // result from bytes that are not empty means the text is not UTF-8.
  const std::string utf8 = platform::WideToMultiByte(
      platform::MultiByteToWide(bytes, platform::CP_UTF8, platform::MB_ERR_INVALID_CHARS), platform::CP_UTF8);
  return !bytes.empty() && utf8.empty()
             ? platform::WideToMultiByte(platform::MultiByteToWide(bytes, 1252), platform::CP_UTF8)
             : utf8;
}

// The text a view shows, line ends as "\n".
std::string DisplayText(std::string_view bytes) {
  const std::string utf8 = DecodedText(bytes);
  std::string text;
  text.reserve(utf8.size());
  // "\r\n" and a lone "\r" both become one "\n", so "a\r\n\rb" shows one empty line between the
  // letters.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      text += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      text += utf8[i];
    }
  }
  return text;
}

void Show(platform::HWND edit) { platform::SendMessage(edit, platform::WM_SHOWWINDOW, platform::TRUE, 0); }

// A failed open leaves no child.
int DropPreviewEdit(PreviewState& state) {
  if (state.ContentWindow != 0) platform::DestroyRichEditWindow(state.ContentWindow);
  state.ContentWindow = 0;
  state.DisplayKind = kDisplayPainted;
  // Always zero, so that a caller can return it as its own failure.
  return 0;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx): C3 A9 counts once.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

// The state is changed only once the window exists, so a failure here needs no clean-up.
int CreatePreviewEdit(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  const platform::HWND edit = platform::CreateRichEditWindow(window, kPreviewEditId);
  if (edit == 0) return 0;
  state->ContentWindow = edit;
  state->DisplayKind = kDisplayRichEdit;
  // The error count belongs to a hit in the earlier content.
  state->FindErrors = 0;
  return 1;
}

// Leaves the preview state alone: the caller keeps the handle and has to destroy it.
platform::HWND CreateRichEditChild(platform::HWND parent) {
  return platform::CreateRichEditWindow(parent, kPreviewEditId);
}

void ApplyDefaultEditFont(platform::HWND edit) {
  const ViewerSettingsBlock* block = SettingsBlock();
  platform::CHARFORMAT format;
  platform::LONG pointHeight = kDefaultPointHeight;
  if (block != nullptr && block->UseTextLogFont != 0) {
    const platform::LOGFONT& font = block->TextLogFont;
    // A resolution of zero would divide by zero, so the default height stays.
    if (block->ScreenPixelsPerInchY != 0) {
      // Pixels to points: a height of -16 at 96 pixels per inch is -16 * 72 / 96 = -12. The
      // product is taken in 64 bits so that it cannot overflow.
      pointHeight = static_cast<platform::LONG>(static_cast<long long>(font.lfHeight) * 72 /
                                                static_cast<long long>(block->ScreenPixelsPerInchY));
    }
    if (font.lfWeight == kBoldWeight) format.dwEffects |= platform::CFE_BOLD;
    if (font.lfItalic != 0) format.dwEffects |= platform::CFE_ITALIC;
    if (font.lfUnderline != 0) format.dwEffects |= platform::CFE_UNDERLINE;
    // The name may fill the array without a closing zero, so its length is bounded by the array's
    // size.
    format.szFaceName = std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
  } else {
    format.szFaceName = LoadViewerString(kDefaultFaceName);
  }
  // Heights here are negative points and yHeight is in twips, 20 to the point: -9 gives 180 and
  // -12 gives 240.
  format.yHeight = pointHeight * -20;
  platform::SendMessage(edit, platform::EM_SETCHARFORMAT, platform::SCF_DEFAULT,
                        reinterpret_cast<platform::LPARAM>(&format));
}

// Returns the number of characters shown. Zero means a missing path, a failed read or an empty
// file; callers cannot tell these apart.
int StreamTextFileIntoEdit(const char* path, platform::HWND edit) {
  std::string bytes;
  if (path == nullptr || *path == '\0' || !platform::ReadWholeFile(path, bytes)) return 0;
  // Set after the read, so a file that cannot be read leaves the control as it was.
  ApplyDefaultEditFont(edit);
  const std::string text = DisplayText(bytes);
  platform::SetWindowText(edit, text);
  return static_cast<int>(CharacterCount(text));
}

int StreamRtfFileIntoEdit(const char* path, platform::HWND edit) {
  std::string bytes;
  if (path == nullptr || *path == '\0' || !platform::ReadWholeFile(path, bytes)) return 0;
  ApplyDefaultEditFont(edit);
  const RtfDocument document = ReadRtf(bytes);
  // Not RTF after all: the file is read again and shown as plain text.
  if (!document.valid) return StreamTextFileIntoEdit(path, edit);
  // The control gets a pointer to the local runs, which is valid only during this call.
  platform::SendMessage(edit, platform::EM_SETRICHTEXT, 0, reinterpret_cast<platform::LPARAM>(&document.runs));
  return static_cast<int>(CharacterCount(PlainTextOf(document.runs)));
}

int StreamRecordTextIntoEdit(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || state->TextBuffer == nullptr || state->TextLength == 0) return 0;
  const auto* bytes = static_cast<const char*>(platform::GlobalLock(state->TextBuffer));
  // The recorded length is held to the block's size: a length of 50 over a block of 32 bytes reads
  // 32.
  const std::size_t length = std::min<std::size_t>(state->TextLength, platform::GlobalSize(state->TextBuffer));
  const std::string text = DisplayText(std::string_view(bytes, length));
  platform::GlobalUnlock(state->TextBuffer);
  // The text is used up: a second call returns zero.
  state->TextLength = 0;
  platform::SetWindowText(state->ContentWindow, text);
  return static_cast<int>(CharacterCount(text));
}

int StreamEditToTextFile(const char* path, platform::HWND edit) {
  if (path == nullptr || *path == '\0') return 0;
  const std::string text = platform::GetWindowText(edit);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // The reverse of DisplayText, except that a line end which was a lone "\r" or "\n" in the
    // source is also written as "\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  const std::string posix = platform::ToPosixPath(path);
  return !posix.empty() && platform::WriteFileAtomically(posix, out) != 0 ? 1 : 0;
}

}  // namespace lanvik32

// Without wrapping, or without a state, lines break at a fixed page width. With wrapping a width
// of zero makes the control break them at its own edge, but nothing is sent while the horizontal
// resolution is unknown.
extern "C" int SetEditWidth(platform::HWND window, platform::HWND edit) {
  const PreviewState* state = FindPreviewState(window);
  const ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (state == nullptr || state->WrapToWindow == 0) {
    platform::SendMessage(edit, platform::EM_SETTARGETDEVICE, 0, lanvik32::kPageLineTwips);
  } else if (block != nullptr && block->ScreenPixelsPerInchX != 0) {
    platform::SendMessage(edit, platform::EM_SETTARGETDEVICE, 0, 0);
  }
  return 1;
}

extern "C" int OpenText(platform::HWND window, const char* path) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || lanvik32::CreatePreviewEdit(window) == 0) return 0;
  if (lanvik32::StreamTextFileIntoEdit(path, state->ContentWindow) == 0) return lanvik32::DropPreviewEdit(*state);
  lanvik32::ApplyDefaultEditFont(state->ContentWindow);
  SetEditWidth(window, state->ContentWindow);
  lanvik32::Show(state->ContentWindow);
  return 1;
}

extern "C" int OpenRTF(platform::HWND window, const char* path) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || lanvik32::CreatePreviewEdit(window) == 0) return 0;
  if (lanvik32::StreamRtfFileIntoEdit(path, state->ContentWindow) == 0) return lanvik32::DropPreviewEdit(*state);
  SetEditWidth(window, state->ContentWindow);
  lanvik32::Show(state->ContentWindow);
  return 1;
}

extern "C" int OpenDOC(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  // InputBuffer takes over the block before anything can fail, so the one release at the end
  // serves success and failure alike.
  state->InputBuffer = state->TextBuffer;
  int shown = 0;
  if (lanvik32::CreatePreviewEdit(window) != 0) {
    if (lanvik32::StreamRecordTextIntoEdit(window) == 0) {
      lanvik32::DropPreviewEdit(*state);
    } else {
      lanvik32::ApplyDefaultEditFont(state->ContentWindow);
      SetEditWidth(window, state->ContentWindow);
      lanvik32::Show(state->ContentWindow);
      shown = 1;
    }
  }
  // Reached whether or not the text was shown. DisplayText made its own copy, so the child does
  // not depend on this block.
  if (state->InputBuffer != nullptr) platform::GlobalFree(state->InputBuffer);
  state->InputBuffer = nullptr;
  state->TextBuffer = nullptr;
  return shown;
}
