#include "lanvik32/print/rich_text_printing.h"

#include <string>

#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/temporary_text_file.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/file_operations.h"

namespace lanvik32 {

int PrintRichEdit(platform::HWND edit, std::string_view /*path*/) {
  const TemporaryTextFile text;
  if (text.Path().empty() || StreamEditToTextFile(text.Path().c_str(), edit) == 0) return 1;
  return PrintTextDraft(text.Path());
}

bool PrintDocumentText(std::string_view path, int& result) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.CurrentFilePath[0] = '\0';
  std::string source(path);
  if (ExtractDocumentToTextFile(source.data(), nullptr) == 0) return false;
  const std::string made = block.CurrentFilePath;
  result = PrintTextDraft(made);
  platform::DeleteFile(made);
  return true;
}

}  // namespace lanvik32
