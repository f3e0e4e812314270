/*
 * Fills a dialog with the system line, four memory figures and a list of volumes, all read once
 * while the constructor runs, so nothing on it changes while it is open. FigureTexts delivers its
 * texts in the order of kFigures and the constructor pairs the two by index. The volume rows come
 * from ListDiskSpaceRows, and their cells go to column numbers that follow kColumns.
 */
#include "harrowg9/dialogs/gui/system_info_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/gui/small_icon_list.h"
#include "harrowg9/dialogs/system_info.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/process/os_version.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_SYSTEM_INFO = 953;
constexpr int IDC_VOLUME_LIST = 47945;
// The client size, in the same units as the rectangles given to PlaceControl; the list and the OK
// button are placed from it.
constexpr int kWidth = 300;
constexpr int kHeight = 220;

struct Figure {
  const char* label;
  int edit;
};
// Entry n shows text n of FigureTexts, so the two must change together; an extra entry here alone
// would read past the end of the texts.
constexpr Figure kFigures[] = {{"Operating system:", 1016},
                               {"Physical memory used:", 1015},
                               {"Physical memory free:", 1018},
                               {"Virtual memory used:", 1020},
                               {"Virtual memory available:", 1019}};

struct Column {
  platform::UINT title;
  int width;
  int format;
};
// The position is the column number the constructor writes to: 0 drive, 1 label, 2 file system, 3
// free space, 4 capacity.
constexpr Column kColumns[] = {{149, 60, wxLIST_FORMAT_LEFT},
                               {150, 100, wxLIST_FORMAT_LEFT},
                               {165, 100, wxLIST_FORMAT_LEFT},
                               {203, 150, wxLIST_FORMAT_RIGHT},
                               {202, 150, wxLIST_FORMAT_RIGHT}};

// Used memory is the total less what is available. All four figures come from one reading, so used
// and free add up to the total.
std::vector<std::string> FigureTexts(int osVersionClass) {
  platform::OSVERSIONINFO version;
  platform::GetVersionEx(version);
  const MemoryFigures memory = ReadMemoryFigures();
  return {SystemNameLine(osVersionClass, version),
          KilobyteText(memory.physicalTotal - memory.physicalAvailable),
          KilobyteText(memory.physicalAvailable),
          KilobyteText(memory.virtualTotal - memory.virtualAvailable),
          KilobyteText(memory.virtualAvailable)};
}

// The list keeps its own image list, as wx lists do not share one they do not own.
class VolumeList : public wxListCtrl {
 public:
  VolumeList(wxWindow* parent, int id) : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT) {
    // SetImageList leaves ownership with the caller, unlike AssignImageList, so wx does not delete
    // the images that icons_ holds.
    SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
  }
  // Turns the icon index found for a root into the index within this list's own images, which is
  // what InsertItem needs.
  int IconOf(const std::string& root) { return icons_.IndexOf(GetSmallIconIndex(root)); }

 private:
  SmallIconList icons_;
};

}  // namespace

// The controls are made with plain new and never deleted here, because a wx parent destroys its
// children.
CSystemInfoDlg::CSystemInfoDlg(wxWindow* parent, int osVersionClass)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_SYSTEM_INFO), "Disk Space") {
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  const std::vector<std::string> texts = FigureTexts(osVersionClass);
  int top = 7;
  // The rows start at 7, 23, 39, 55 and 71, and top is 87 afterwards.
  for (std::size_t row = 0; row < std::size(kFigures); ++row, top += 16) {
    place(new wxStaticText(this, wxID_ANY, kFigures[row].label), {7, top + 2, 95, 10});
    place(new wxTextCtrl(this, platform::WxIdFromDesigned(kFigures[row].edit), wxString::FromUTF8(texts[row]),
                         wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
          {105, top, 188, 13});
  }
  place(new wxStaticText(this, wxID_ANY, "Disk space available:"), {7, top + 2, 120, 10});
  auto* volumes = new VolumeList(this, platform::WxIdFromDesigned(IDC_VOLUME_LIST));
  // With top at 87 the list starts at 101 and is 95 high, so it ends at 196, just above the OK
  // button at 199.
  place(volumes, {7, top + 14, 286, kHeight - top - 14 - 24});
  for (std::size_t column = 0; column < std::size(kColumns); ++column)
    volumes->InsertColumn(static_cast<long>(column), wxString::FromUTF8(LoadResString(kColumns[column].title)),
                          kColumns[column].format, kColumns[column].width);
  for (const DiskSpaceRow& row : ListDiskSpaceRows()) {
    const long item = volumes->InsertItem(volumes->GetItemCount(), wxString::FromUTF8(row.drive),
                                          volumes->IconOf(std::string(1, row.letter) + ":\\"));
    volumes->SetItem(item, 1, wxString::FromUTF8(row.label));
    volumes->SetItem(item, 2, wxString::FromUTF8(row.fileSystem));
    volumes->SetItem(item, 3, wxString::FromUTF8(row.freeSpace));
    volumes->SetItem(item, 4, wxString::FromUTF8(row.capacity));
  }
  auto* ok = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "OK");
  place(ok, {kWidth - 57, kHeight - 21, 50, 14});
  ok->SetDefault();
  ok->SetFocus();
  SetAffirmativeId(platform::WxIdFromDesigned(platform::IDOK));
  // There is no Cancel button, so Escape is answered by OK as well.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDOK));
}

}  // namespace harrowg9
