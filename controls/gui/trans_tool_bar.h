#pragma once
// A preview toolbar: a row of tool buttons built from a ToolbarLayoutRecord, with normal, hot
// and disabled images; a button's command goes to the window the bar works for. Its context
// menu (Shift+F10 too) offers "Customize Buttons" (ID_CUSTOMIZE_TOOLBAR, our small dialog) and
// "Default Buttons" (ID_DEFAULT_TOOLBAR).
#include <vector>

#include <wx/window.h>

#include "controls/chevron_layout.h"
#include "controls/toolbar_images.h"
#include "controls/toolbar_layouts.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CGuiToolButton;

class CTransToolBar : public wxWindow {
 public:
  static constexpr int kButtonWidth = 30;
  static constexpr int kSeparatorWidth = 8;

  CTransToolBar();
  ~CTransToolBar() override;

  // Creates the bar (hidden) inside `parent` and fills it from the record; 1.
  int LoadButtons(wxWindow* parent, ToolbarLayoutRecord& record);
  // Where the bar's commands go (the preview frame); by default the parent.
  void SetTarget(platform::HWND target) { target_ = target; }
  platform::HWND Target() const { return target_; }

  bool OnGetButtonInfo(int index, ToolbarButtonInfo& info) const;
  // The subkeys to save under are empty in this program: nothing is saved or restored.
  void SaveButtonState() const {}
  void RestoreButtonState() const {}
  // Shows the record's buttons again, as loaded.
  void ResetButtons();
  // Shows these rows of the record (indexes), in this order.
  void ShowRows(const std::vector<int>& rows);
  const std::vector<int>& ShownRows() const { return shown_; }
  const ToolbarLayoutRecord& Layout() const { return *record_; }

  // The shown buttons in bar coordinates; separators flagged.
  std::vector<ToolbarButtonPlace> ButtonPlaces() const;
  // The shown button of a command; null for none.
  CGuiToolButton* ButtonFor(int command) const;
  // The width that shows every button.
  int FullWidth() const;
  const ToolbarImageLists& Images() const { return images_; }

 private:
  void Lay();
  void ShowContextMenu(wxPoint at);

  ToolbarLayoutRecord* record_ = nullptr;
  ToolbarImageLists images_;
  platform::HWND target_ = 0;
  // The rows shown, by index into the record, in their order.
  std::vector<int> shown_;
  std::vector<CGuiToolButton*> buttons_;
};

}  // namespace harrowg9
