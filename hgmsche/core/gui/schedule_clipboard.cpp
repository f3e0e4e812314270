#include "hgmsche/core/gui/schedule_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace hgmsche {

namespace {

// Asking the clipboard waits for its owner in a nested event loop, where menu updates ask again;
// wx allows one question at a time, so a question asked during another one is answered "no".
bool asking = false;

class AskingScope {
 public:
  AskingScope() { asking = true; }
  ~AskingScope() { asking = false; }
  AskingScope(const AskingScope&) = delete;
  AskingScope& operator=(const AskingScope&) = delete;
};

}  // namespace

bool PutClipboardBytes(const std::string& format, const std::vector<std::uint8_t>& bytes) {
  if (asking) return false;
  const AskingScope scope;
  wxClipboardLocker locker;
  if (!locker) return false;
  auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(format)));
  data->SetData(bytes.size(), bytes.data());
  return wxTheClipboard->SetData(data);
}

bool ClipboardHolds(const std::string& format) {
  if (asking) return false;
  const AskingScope scope;
  wxClipboardLocker locker;
  return !!locker && wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(format)));
}

std::optional<std::vector<std::uint8_t>> GetClipboardBytes(const std::string& format) {
  if (asking) return std::nullopt;
  const AskingScope scope;
  wxClipboardLocker locker;
  const wxDataFormat dataFormat(wxString::FromUTF8(format));
  if (!locker || !wxTheClipboard->IsSupported(dataFormat)) return std::nullopt;
  wxCustomDataObject data(dataFormat);
  if (!wxTheClipboard->GetData(data)) return std::nullopt;
  const auto* begin = static_cast<const std::uint8_t*>(data.GetData());
  return std::vector<std::uint8_t>(begin, begin + data.GetSize());
}

}  // namespace hgmsche
