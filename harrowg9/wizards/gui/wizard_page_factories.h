#pragma once
// The factories of the task wizard's page windows and the runners of its dialogs, each in a
// file of its own.
#include <memory>

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "controls/gui/page_windows.h"

namespace harrowg9 {

class CDynamicFolderDlg;
class CPasswordDlg;
class CScheduler;

// The designed size of the wizard's pages, in dialog units.
inline constexpr int kWizardPageWidth = 317;
inline constexpr int kWizardPageHeight = 143;

std::unique_ptr<PageWindow> MakeStartPageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeSourcesPageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeFormatPageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeCodePageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeTypePageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeDestinationPageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeSchedulePageWindow(wxWindow& parent, CMyPage& page);
std::unique_ptr<PageWindow> MakeSummaryPageWindow(wxWindow& parent, CMyPage& page);

int RunDynamicFolderDialog(CDynamicFolderDlg& dialog);
int RunPasswordDialog(CPasswordDlg& dialog);
int RunSchedulerDialog(CScheduler& dialog);

// OK (the default button) and Cancel (also Escape) at the foot of the wizard's small dialogs,
// which are 186 by 62 dialog units.
void PlaceOkCancel(wxDialog& dialog);

// A multi-line edit takes no more than `limit` characters (the toolkit limits one-line fields
// only): longer text is cut back as it arrives.
void LimitMultiLineText(wxTextCtrl& edit, long limit);

}  // namespace harrowg9
