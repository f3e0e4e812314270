#include "hgmsche/core/gui/schedule_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace hgmsche {

bool PutClipboardBytes(const std::string& format, const std::vector<std::uint8_t>& bytes) {
  wxClipboardLocker locker;
  if (!locker) return false;
  auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(format)));
  data->SetData(bytes.size(), bytes.data());
  return wxTheClipboard->SetData(data);
}

bool ClipboardHolds(const std::string& format) {
  wxClipboardLocker locker;
  return !!locker && wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(format)));
}

std::optional<std::vector<std::uint8_t>> GetClipboardBytes(const std::string& format) {
  wxClipboardLocker locker;
  const wxDataFormat dataFormat(wxString::FromUTF8(format));
  if (!locker || !wxTheClipboard->IsSupported(dataFormat)) return std::nullopt;
  wxCustomDataObject data(dataFormat);
  if (!wxTheClipboard->GetData(data)) return std::nullopt;
  const auto* begin = static_cast<const std::uint8_t*>(data.GetData());
  return std::vector<std::uint8_t>(begin, begin + data.GetSize());
}

}  // namespace hgmsche
