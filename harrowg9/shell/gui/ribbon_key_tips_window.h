#pragma once
// The ribbon's keyboard reach: Alt pressed and let go alone (or F10) shows the key tips of the
// tabs, the application button, the buttons right of the tabs and the quick-access toolbar;
// typing a tip presses its place, which may show the next row of tips (a tab shows its
// buttons'); Escape goes back a row and, from the first, leaves. Alt with a first-row tip
// presses it at once (Alt+F opens the application menu). Only keys meant for `owner`'s
// top-level window are looked at.
#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxPopupWindow;

namespace harrowg9 {

struct KeyTipTarget {
  std::string tip;
  wxWindow* window = nullptr;  // the tip stands at the foot of `rect` in this window
  wxRect rect;
  // Presses the place. It returns the next row's targets, or none when the tips are done.
  std::function<std::vector<KeyTipTarget>()> press;
};

class RibbonKeyTips : public wxEventFilter {
 public:
  RibbonKeyTips(wxWindow& owner, std::function<std::vector<KeyTipTarget>()> firstRow);
  ~RibbonKeyTips() override;
  RibbonKeyTips(const RibbonKeyTips&) = delete;
  RibbonKeyTips& operator=(const RibbonKeyTips&) = delete;

  int FilterEvent(wxEvent& event) override;
  bool Shown() const { return !rows_.empty(); }
  // The tips of the row now shown, in order.
  std::vector<std::string> ShownTips() const;
  void Leave();

 private:
  bool IsOurs(wxEvent& event) const;
  int OnKeyDown(wxKeyEvent& event);
  void Enter();
  void Push(std::vector<KeyTipTarget> row);
  void Back();
  void Type(char key);
  void ShowRow();
  void HideTips();

  wxWindow& owner_;
  std::function<std::vector<KeyTipTarget>()> firstRow_;
  std::vector<std::vector<KeyTipTarget>> rows_;
  std::vector<wxPopupWindow*> tips_;
  std::string typed_;
  bool altDown_ = false;
  bool altUsed_ = false;
};

}  // namespace harrowg9
