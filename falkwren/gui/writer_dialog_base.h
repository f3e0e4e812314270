#pragma once
// What the erase dialog, the disc prompt and the device information dialog share: designed
// placement, the writer list with its boxes, and for the two erase dialogs the progress they
// show. Main thread only.
#include <wx/choice.h>
#include <wx/dialog.h>

#include <string>

#include "falkwren/gui/progress_controls.h"
#include "falkwren/server/writer_list.h"
#include "platform/ui/message_box.h"

struct BurnRequest;

namespace falkwren {

class WriterDialogBase : public wxDialog {
 public:
  WriterDialogBase(int designedId, const wxString& caption, int width, int height);
  // Fills the writer list and refreshes; false (after a box with the reason) when the recorders
  // could not be enumerated.
  bool Start();

 protected:
  static int Id(int designed);
  template <typename Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    return control;
  }
  // A plain OK box owned by this dialog.
  void Box(const std::string& text);
  // The writer list 1008 with its label "&Drive : "; choosing a writer runs RefreshWriter.
  // Start selects `index` when it names a writer.
  void CreateDriveList(const platform::DialogRect& rect, int index);
  CDiscRecorderDevice* SelectedWriter() const;
  virtual void RefreshWriter() {}
  // Progress 1012 and the rest, with WM_BURN_ERASE_PROGRESS shown on them.
  void CreateEraseProgress(const ProgressLayout& layout);

  ListedWriters writers_;
  wxChoice* drives_ = nullptr;
  int startIndex_ = -1;
  DiscProgressControls progress_;
};

// Shows a dialog that lists the writers as it starts (Start); one whose list could not be made
// ends at once with IDOK, after its box.
template <typename Dialog>
int ShowWriterDialog(BurnRequest& request) {
  Dialog dialog(request);
  if (!dialog.Start()) return platform::IDOK;
  return dialog.ShowModal();
}

}  // namespace falkwren
