/*
 * Shows what the kit reports about the chosen writer and its disc, in text labels and check boxes.
 * The constructor builds the controls from the tables and files each under its id; choosing a
 * drive stores the choice, fetches a new description and copies it into the controls by those same
 * ids. The description is kept in the dialog so that the boxes can be restored after a click
 * without asking the drive again.
 */
#include "harrowg9/disc/gui/device_info_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <map>

#include "controls/help_topic.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/drive_list_items.h"
#include "harrowg9/disc/gui/drive_list_dialog.h"
#include "harrowg9/disc/kit_device_description.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int kDialogId = 30348, kHelpId = 57670;

// The id names the control and is also the key under which the description holds its value, so a
// changed id leaves the control without its value.
struct Field {
  int id;
  const char* label;
};

// The order sets the layout: the first five go in the left column, the rest in the right.
constexpr Field kTextFields[] = {
    {1022, "Max Read Speed:"},     {1023, "Max Write Speed:"},     {1024, "Max Write Speed for Disc:"},
    {1025, "Current Read Speed:"}, {1026, "Current Write Speed:"}, {1027, "Disc Type:"},
    {8847, "Closed Sessions:"},    {8848, "Total Space:"},         {8849, "Free Space:"},
};
constexpr Field kStateBoxes[] = {
    {1018, "Device Is Ready"}, {1019, "Device Is Burner"}, {1020, "Erasable"}, {1029, "Writable"}, {1062, "Finalized"},
};
constexpr Field kReadBoxes[] = {
    {1021, "CD-R"},  {1039, "CD-RW"},  {1040, "DVD-RAM"},  {1041, "DVD-R"},  {1050, "DVD-RW"},
    {1051, "DVD+R"}, {1052, "DVD+RW"}, {1053, "DVD+R DL"}, {1064, "BD-ROM"}, {1065, "BD-R"},
    {1066, "BD-RE"}, {1042, "HD-ROM"}, {1067, "HD-R"},     {1068, "HD-RAM"},
};
constexpr Field kWriteBoxes[] = {
    {1054, "CD-R"},  {1055, "CD-RW"},  {1056, "DVD-RAM"},    {1057, "DVD-R"}, {1058, "DVD-RW"},
    {1059, "DVD+R"}, {1060, "DVD+RW"}, {1061, "DVD+R DL"},   {1070, "BD-R"},  {1071, "BD-RE"},
    {1072, "HD-R"},  {1073, "HD-RAM"}, {1063, "BURN Proof"},
};

class CDeviceInfo : public DriveListDialog {
 public:
  CDeviceInfo() : DriveListDialog(0, kDialogId, "CD/DVD Drive and Disc", 300, 272) {
    CreateDriveList({40, 7, 253, 12});
    Place(new wxStaticBox(this, wxID_ANY, "Drive and Disc"), {7, 24, 286, 70});
    int row = 0;
    for (const Field& field : kTextFields) {
      const bool left = row < 5;
      // Row 4 is the last on the left, at y 36 + 4 * 11 = 80; row 5 starts the right column at y
      // 36 again.
      const int x = left ? 14 : 170, y = 36 + (left ? row : row - 5) * 11, labelWidth = left ? 96 : 56;
      Place(new wxStaticText(this, wxID_ANY, field.label), {x, y, labelWidth, 8});
      texts_[field.id] =
          Place(new wxStaticText(this, Id(field.id), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
                {x + labelWidth + 2, y, left ? 54 : 60, 8});
      ++row;
    }
    PlaceBoxes(kStateBoxes, 3, 98, "Device and Disc");
    PlaceBoxes(kReadBoxes, 5, 140, "Reads");
    PlaceBoxes(kWriteBoxes, 5, 195, "Writes");
    auto* close = Place(new wxButton(this, Id(platform::IDOK), "Close"), {189, 252, 50, 14});
    auto* help = Place(new wxButton(this, Id(kHelpId), "&Help"), {243, 252, 50, 14});
    close->SetDefault();
    SetEscapeId(close->GetId());
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDOK); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(kDialogId); });

    // The list must be filled before the first description is fetched, since that works from the
    // selected item.
    FillDriveList(KitWriterNames(), ReadSetting(kDeviceDriveSetting));
    OnDriveChosen();
    CentreOnScreen();
  }

 private:
  // Fills a group row by row, with the row count rounded up. The 14 read boxes in 5 columns need
  // (14 + 4) / 5 = 3 rows, so the frame is 12 + 3 * 13 = 51 high and each column 272 / 5 = 54
  // wide.
  template <std::size_t count>
  void PlaceBoxes(const Field (&boxes)[count], int columns, int y, const char* caption) {
    const int rows = (static_cast<int>(count) + columns - 1) / columns, width = 272 / columns;
    Place(new wxStaticBox(this, wxID_ANY, caption), {7, y, 286, 12 + rows * 13});
    for (std::size_t index = 0; index < count; ++index) {
      const int column = static_cast<int>(index) % columns, line = static_cast<int>(index) / columns;
      auto* box = Place(new wxCheckBox(this, Id(boxes[index].id), boxes[index].label),
                        {14 + column * width, y + 10 + line * 13, width - 1, 12});
      // They show what the drive and disc are; a click does not change that.
      box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Show(); });
      flags_[boxes[index].id] = box;
    }
  }

  // With no writer in the list nothing is selected, and neither the setting nor the display
  // changes. The constructor comes through here too, so just opening the dialog stores the
  // selection. The description shown so far is handed in along with the new item's name.
  void OnDriveChosen() override {
    const int selected = drives_->GetSelection();
    if (selected < 0) return;
    WriteSetting(kDeviceDriveSetting, selected);
    shown_ = DescribeKitWriter(SelectedItem(), shown_);
    Show();
  }

  // Texts whose id has no label are skipped, and a label whose id has no text keeps what it
  // showed. Boxes differ: a flag missing from the description clears its box, so no tick stays
  // behind from the drive shown before.
  void Show() {
    for (const auto& [id, text] : shown_.texts) {
      if (auto found = texts_.find(id); found != texts_.end()) found->second->SetLabel(wxString::FromUTF8(text));
    }
    for (const auto& [id, box] : flags_) {
      const auto found = shown_.flags.find(id);
      box->SetValue(found != shown_.flags.end() && found->second);
    }
  }

  KitDeviceDescription shown_;
  std::map<int, wxStaticText*> texts_;
  std::map<int, wxCheckBox*> flags_;
};

}  // namespace

void RunKitDeviceInfoDialog() {
  CDeviceInfo dialog;
  dialog.ShowModal();
}

}  // namespace harrowg9
