/*
 * Writes the text of a document, a sheet or rich text to a target file. MyConvertTextFile picks
 * the way by the settings block's CurrentTypeCode: rich text goes through a temporary edit control
 * and MyConvertRTFFile, a sheet family uses its registered writer, and other document codes go
 * through ExtractDocumentToTextFile. Both entry points build the final name with TextTarget before
 * calling ConfirmReplacement, so the check concerns the file that will be written; any answer but
 * kConvertDone is returned as it is.
 */
#include "lanvik32/documents/document_conversion.h"

#include <string>

#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_saving.h"
#include "platform/kernel/rich_edit_window.h"

namespace lanvik32 {

namespace {

constexpr int kRichText = 306;
constexpr int kFirstDocumentCode = 301;
constexpr int kLastDocumentCode = 557;

// Sheets (400-403) and add-on formats (350-399, 450-499) have writers of their own.
bool ConvertsAsDocument(int type) {
  const bool sheet = type >= 400 && type <= 403;
  const bool addOn = (type >= 350 && type <= 399) || (type >= 450 && type <= 499);
  // Of 301-557 this leaves 301-349, 404-449 and 500-557.
  return type >= kFirstDocumentCode && type <= kLastDocumentCode && !sheet && !addOn;
}

// The ".txt" target with its file name in lower case. Folders keep their case: on this file
// system another case names another folder.
std::string TextTarget(const char* target) {
  std::string path = WithExtension(target, ".txt");
  const std::size_t name = path.find_last_of("\\/");
  // Without a separator the whole string is the name. Only ASCII letters change:
  // "C:\Docs\README.txt" becomes "C:\Docs\readme.txt", and bytes of other characters stay as they
  // are.
  for (std::size_t i = name == std::string::npos ? 0 : name + 1; i < path.size(); ++i) {
    if (path[i] >= 'A' && path[i] <= 'Z') path[i] = static_cast<char>(path[i] + 32);
  }
  return path;
}

}  // namespace

}  // namespace lanvik32

// The edit control must already hold the text; it stays open and belongs to the caller.
extern "C" int MyConvertRTFFile(platform::HWND edit, const char* source, const char* target, int* replaceMode) {
  if (source == nullptr || target == nullptr) return lanvik32::kConvertFailed;
  const std::string path = lanvik32::TextTarget(target);
  const int confirmed = lanvik32::ConfirmReplacement(source, path, replaceMode);
  if (confirmed != lanvik32::kConvertDone) return confirmed;
  return lanvik32::StreamEditToTextFile(path.c_str(), edit) != 0 ? lanvik32::kConvertDone : lanvik32::kConvertFailed;
}

extern "C" int MyConvertTextFile(const char* source, const char* target, int* replaceMode) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr || source == nullptr || target == nullptr) return lanvik32::kConvertFailed;
  const int type = block->CurrentTypeCode;
  if (type == lanvik32::kRichText) {
    const platform::HWND edit = lanvik32::CreateRichEditChild(block->OwnerWindow);
    if (edit == 0) return lanvik32::kConvertFailed;
    int result = lanvik32::kConvertFailed;
    // The source is loaded before MyConvertRTFFile asks about replacing, so a file that can't be
    // loaded fails without a question. The control is destroyed whatever the result.
    if (lanvik32::StreamRtfFileIntoEdit(source, edit) != 0) result = MyConvertRTFFile(edit, source, target, replaceMode);
    platform::DestroyRichEditWindow(edit);
    return result;
  }
  const lanvik32::SheetServices* sheet = lanvik32::FindSheetServices(static_cast<std::uint16_t>(type));
  // Unsupported codes are turned away here, before the user is asked about a target.
  if (!lanvik32::ConvertsAsDocument(type) && (sheet == nullptr || sheet->writeText == nullptr))
    return lanvik32::kConvertFailed;
  const std::string path = lanvik32::TextTarget(target);
  const int confirmed = lanvik32::ConfirmReplacement(source, path, replaceMode);
  if (confirmed != lanvik32::kConvertDone) return confirmed;
  // A registered writer takes precedence, even for a code that ConvertsAsDocument accepts.
  if (sheet != nullptr && sheet->writeText != nullptr)
    return sheet->writeText(source, path.c_str()) != 0 ? lanvik32::kConvertDone : lanvik32::kConvertFailed;
  // The extraction takes a writable buffer, so it gets a copy of the caller's constant path.
  std::string sourcePath = source;
  return ExtractDocumentToTextFile(sourcePath.data(), path.c_str()) != 0 ? lanvik32::kConvertDone
                                                                          : lanvik32::kConvertFailed;
}
