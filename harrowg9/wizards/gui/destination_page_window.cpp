// The destination page: the path with its caption, and the controls of the target's kind (the
// disc drive, the volume label, the FTP site and login, the online login).
#include <wx/choice.h>

#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_destination.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

namespace {

constexpr int kCaption = 1045;
constexpr int kPath = 1001;
constexpr int kBrowse = 1093;
constexpr int kDriveControls[] = {9017, 1008, 48499};
constexpr int kDriveList = 1008;
constexpr int kVolumeControls[] = {8819, 6001, 6002};
constexpr int kGetVolume = 1094;
// Besides labels and edit fields this holds the three ids of kFtpLogonControls, so those are shown
// with the whole FTP group and enabled separately.
constexpr int kFtpControls[] = {8822, 8830, 1023, 1002, 8826, 1003, 1339, 1007, 8836, 1049, 8792, 1278, 524};
// The user ID field, the password field and the Save box. Their two labels, 8836 and 8792, are
// left out and so keep their look when the fields are greyed.
constexpr int kFtpLogonControls[] = {1049, 1278, 524};
constexpr int kOnlineControls[] = {9018, 8841, 9019, 1279, 8820};

// Taking the array by reference lets the compiler deduce N, so the id lists above can differ in
// length without a count being passed.
template <std::size_t N>
void ShowAll(DesignedPageWindow& window, const int (&ids)[N], bool shown) {
  for (const int id : ids) window.ShowControl(id, shown);
}

}  // namespace

// Controls for all target kinds are created up front, several in the same area: the online login
// field (x 60 to 180, y 38 to 51) lies over the FTP group (x 7 to 155, y 32 to 116). The AfterLoad
// step at the end shows the ones that fit the kind. The cast is unchecked, so holder must be a
// CAddWizardPage200, and it must outlive the window because the handlers keep references to it.
std::unique_ptr<PageWindow> MakeDestinationPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage200&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  DesignedPageWindow* shown = window.get();
  wxStaticText* caption = window->Label(kCaption, "", {7, 2, 300, 8});
  // Bind takes a load step and a store step. A caption cannot be edited, so there is nothing to
  // store.
  window->Bind([caption, &page] { caption->SetLabel(wxString::FromUTF8(page.m_strPathCaption)); }, [] {});
  // A server's or a disc's path is its own: never one of this machine's drives.
  window->PathText(kPath, {7, 13, 238, 13}, page.m_strPath, [&page] { return page.m_nKind >= kTargetDisc; });
  window->Button(kBrowse, "B&rowse...", {252, 12, 58, 15}, [&page] { page.OnBrowse(); });

  // Disc: the drive and whether it is found by its index.
  window->Label(9017, "&Drive: ", {7, 38, 30, 8});
  auto* drives = window->Place(new wxChoice(&window->Panel(), platform::WxIdFromDesigned(kDriveList)), {40, 36, 90, 13});
  window->Bind(
      [drives, &page] {
        // Emptied first, or a second load would append the names again. The selection is set last
        // because the index refers to the filled list.
        drives->Clear();
        for (const std::string& name : page.m_driveNames) drives->Append(wxString::FromUTF8(name));
        drives->SetSelection(page.m_nDriveIndex);
      },
      [drives, &page] { page.m_nDriveIndex = drives->GetSelection(); });
  window->OnClick(*window->Check(48499, "Use drive index", {140, 38, 120, 10}, page.m_bUseDriveIndex),
                  [&page] { page.OnUseDriveIndex(); });
  // Disc and removable: the volume label.
  window->Check(8819, "Use volume label to locate drive", {7, 56, 200, 10}, page.m_bUseVolumeLabel);
  window->Label(6001, "Volume label:", {7, 72, 50, 8});
  window->Text(6002, {60, 70, 120, 13}, page.m_strVolumeLabel)
      ->SetMaxLength(static_cast<unsigned long>(CAddWizardPage200::kVolumeLabelLimit));
  window->Button(kGetVolume, "Get &Volume...", {188, 69, 62, 15}, [&page] { page.OnGetVolume(); });

  // FTP server.
  window->Group(8822, "Site Information", {7, 32, 148, 84});
  window->Label(1023, "Address:", {14, 46, 34, 8});
  window->Text(1002, {50, 44, 100, 13}, page.m_strHost);
  window->Label(8826, "Port:", {14, 64, 34, 8});
  window->Number(1003, {50, 62, 40, 13}, page.m_nPort);
  window->Check(1339, "Passive Mode", {14, 82, 80, 10}, page.m_bPassive);
  // The handler has no work of its own; which login fields are usable follows from m_bAnonymous in
  // the AfterLoad step.
  window->OnClick(*window->Check(1007, "Anonymous", {14, 98, 80, 10}, page.m_bAnonymous), [] {});
  window->Group(8830, "User Information", {162, 32, 148, 84});
  window->Label(8836, "User ID:", {168, 46, 34, 8});
  window->Text(1049, {205, 44, 100, 13}, page.m_strLogon);
  window->Label(8792, "Password:", {168, 64, 36, 8});
  window->Text(1278, {205, 62, 100, 13}, page.m_strPassword, wxTE_PASSWORD)
      ->SetMaxLength(static_cast<unsigned long>(CAddWizardPage200::kPasswordLimit));
  window->Check(524, "Save", {205, 82, 50, 10}, page.m_bSavePassword);

  // Online backup server.
  window->Label(9018, "&Login ID:", {7, 40, 50, 8});
  window->Text(8841, {60, 38, 120, 13}, page.m_strOnlineLogon);
  window->Label(9019, "&Password:", {7, 58, 50, 8});
  window->Text(1279, {60, 56, 120, 13}, page.m_strOnlinePassword, wxTE_PASSWORD)
      ->SetMaxLength(static_cast<unsigned long>(CAddWizardPage200::kPasswordLimit));
  window->Check(8820, "&Save", {60, 74, 50, 10}, page.m_bSaveOnlinePassword);

  // Decides by kind what is visible and usable. For kTargetDisc the drive and volume rows show,
  // while Get Volume is hidden and Browse disabled. For kTargetLocal all four groups are hidden,
  // leaving the caption, the path and an enabled Browse.
  window->AfterLoad([shown, &page] {
    const TargetKind kind = page.m_nKind;
    ShowAll(*shown, kFtpControls, kind == kTargetFtp);
    ShowAll(*shown, kOnlineControls, kind == kTargetOnline);
    ShowAll(*shown, kDriveControls, kind == kTargetDisc);
    ShowAll(*shown, kVolumeControls, kind == kTargetDisc || kind == kTargetRemovable);
    // Kept out of kVolumeControls because a disc shares the label fields but not this button.
    shown->ShowControl(kGetVolume, kind == kTargetRemovable);
    shown->EnableControl(kPath, !page.m_bPathLocked);
    shown->EnableControl(kBrowse, kind == kTargetLocal || kind == kTargetRemovable);
    shown->EnableControl(kDriveList, page.m_bUseDriveIndex != 0);
    for (const int id : kFtpLogonControls) shown->EnableControl(id, !page.m_bAnonymous);
    shown->Panel().Layout();
  });
  return window;
}

}  // namespace harrowg9
