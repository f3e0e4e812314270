/*
 * Ends a window's preview record by deleting the temporary text file it names, blanking its fields
 * and freeing it, in that order, since the name is read straight from the record's memory.
 */
#include "harrowg9/preview/preview_state_close.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "common/resource_strings.h"
#include "platform/base/file_operations.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kTemporaryMark = 17;  // ".TMP"

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         }) != text.end();
}

}  // namespace

void ClosePreviewState(platform::HWND previewWindow) {
  PreviewState* state = FindPreviewState(previewWindow);
  if (state == nullptr) return;
  const std::string_view textFile(state->TextFilePath, strnlen(state->TextFilePath, sizeof state->TextFilePath));
  const std::string mark = LoadResString(kTemporaryMark);
  // std::search finds an empty pattern at the start of the text, so without the check on mark an
  // empty resource string would match every non-empty name and the file would be deleted.
  if (!textFile.empty() && !mark.empty() && ContainsIgnoringCase(textFile, mark)) platform::DeleteFile(textFile);
  state->TextFilePath[0] = '\0';
  state->TextFileMade = 0;
  FreePreviewState(previewWindow);
}

}  // namespace harrowg9
