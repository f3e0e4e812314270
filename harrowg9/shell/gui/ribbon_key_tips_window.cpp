/*
 * Watches the application's key, click and activation events through a wx event filter and turns a
 * lone Alt or F10 into rows of typed shortcuts. `rows_` is a stack whose last entry is the row in
 * use; while it is non-empty the tips count as shown. `typed_` holds the characters typed so far
 * against that row, and `tips_` the popups drawn for it. A typed match runs the target's press,
 * whose result is pushed as the next row or, when empty, ends the tips.
 */
#include "harrowg9/shell/gui/ribbon_key_tips_window.h"

#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "harrowg9/shell/ribbon_key_tips.h"

namespace harrowg9 {
namespace {

// Centres the popup on `footCentre` once the sizer has fixed its size: a 20 by 16 popup at (100,
// 50) is placed at (90, 42). HideTips destroys it.
wxPopupWindow* MakeTip(wxWindow& parent, const std::string& tip, const wxPoint& footCentre) {
  auto* popup = new wxPopupWindow(&parent, wxBORDER_SIMPLE);
  popup->SetBackgroundColour(wxColour(255, 255, 225));
  auto* text = new wxStaticText(popup, wxID_ANY, wxString::FromUTF8(tip));
  text->SetForegroundColour(*wxBLACK);
  text->SetFont(text->GetFont().Bold());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text, 0, wxLEFT | wxRIGHT, 4);
  popup->SetSizerAndFit(sizer);
  const wxSize size = popup->GetSize();
  popup->Position(wxPoint(footCentre.x - size.x / 2, footCentre.y - size.y / 2), wxSize(0, 0));
  popup->Show();
  return popup;
}

bool IsTipKey(int key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

}  // namespace

RibbonKeyTips::RibbonKeyTips(wxWindow& owner, std::function<std::vector<KeyTipTarget>()> firstRow)
    : owner_(owner), firstRow_(std::move(firstRow)) {
  // wx keeps only the pointer, so the destructor must take the filter out before the object goes.
  wxEvtHandler::AddFilter(this);
}

RibbonKeyTips::~RibbonKeyTips() {
  wxEvtHandler::RemoveFilter(this);
  HideTips();
}

bool RibbonKeyTips::IsOurs(wxEvent& event) const {
  // Not wxDynamicCast: it casts down before it checks the type, undefined for an event of a menu
  // or a timer.
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  return window != nullptr && wxGetTopLevelParent(window) == wxGetTopLevelParent(&owner_);
}

// Event_Skip lets an event go on to its usual handlers; Event_Processed ends it here.
int RibbonKeyTips::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
    if (!IsOurs(event)) return Event_Skip;
    auto& key = static_cast<wxKeyEvent&>(event);
    if (type == wxEVT_KEY_DOWN) return OnKeyDown(key);
    if (key.GetKeyCode() == WXK_ALT && altDown_) {
      altDown_ = false;
      if (altUsed_) return Event_Skip;
      if (Shown()) Leave();
      else Enter();
      return Event_Processed;
    }
    return Event_Skip;
  }
  // The window losing the focus sees no more of Alt; a click anywhere, or that, ends the tips.
  const bool deactivated = type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive();
  // Left set, the next Alt press would pass for a repeat and keep the old `altUsed_`: after
  // Alt+Tab, the first lone Alt would then be ignored.
  if (deactivated) altDown_ = false;
  const bool click = type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN;
  if (Shown() && (click || deactivated)) Leave();
  return Event_Skip;
}

int RibbonKeyTips::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ALT) {
    // A held key repeats: only its first press starts a lone Alt.
    if (!altDown_) altUsed_ = false;
    altDown_ = true;
    return Event_Skip;
  }
  if (altDown_) altUsed_ = true;
  if (key == WXK_F10 && event.GetModifiers() == wxMOD_NONE) {
    if (Shown()) Leave();
    else Enter();
    return Event_Processed;
  }
  if (!Shown()) {
    // Alt with a first-row tip presses it straight away.
    if (event.GetModifiers() != wxMOD_ALT || !IsTipKey(key)) return Event_Skip;
    std::vector<KeyTipTarget> row = firstRow_();
    std::vector<std::string> tips;
    for (const KeyTipTarget& target : row) tips.push_back(target.tip);
    std::size_t found = 0;
    if (MatchKeyTip(tips, std::string(1, static_cast<char>(key)), found) != KeyTipMatch::Whole) return Event_Skip;
    // Put on the stack without Push, so no popups are drawn before the press; Type needs the row
    // there to match against.
    rows_.push_back(std::move(row));
    Type(static_cast<char>(key));
    return Event_Processed;
  }
  if (key == WXK_ESCAPE) {
    Back();
    return Event_Processed;
  }
  if (IsTipKey(key) && (event.GetModifiers() & ~wxMOD_SHIFT) == 0) {
    Type(static_cast<char>(key));
    return Event_Processed;
  }
  // Any other key leaves the tips and does its own work.
  Leave();
  return Event_Skip;
}

void RibbonKeyTips::Enter() { Push(firstRow_()); }

void RibbonKeyTips::Push(std::vector<KeyTipTarget> row) {
  rows_.push_back(std::move(row));
  typed_.clear();
  ShowRow();
}

// `rows_` must not be empty: OnKeyDown calls this only while Shown().
void RibbonKeyTips::Back() {
  rows_.pop_back();
  typed_.clear();
  if (rows_.empty()) HideTips();
  else ShowRow();
}

void RibbonKeyTips::Leave() {
  rows_.clear();
  typed_.clear();
  HideTips();
}

std::vector<std::string> RibbonKeyTips::ShownTips() const {
  std::vector<std::string> tips;
  if (!rows_.empty())
    for (const KeyTipTarget& target : rows_.back()) tips.push_back(target.tip);
  return tips;
}

// On Partial the text is kept, so F then A is matched as "FA"; on None it is dropped and the row
// stays up for another try.
void RibbonKeyTips::Type(char key) {
  typed_ += key;
  std::size_t found = 0;
  switch (MatchKeyTip(ShownTips(), typed_, found)) {
    case KeyTipMatch::Partial:
      return;
    case KeyTipMatch::None:
      typed_.clear();
      return;
    case KeyTipMatch::Whole:
      break;
  }
  // A copy: events handled during the press, a click for one, can reach Leave and empty `rows_`
  // while the function is still running.
  const KeyTipTarget target = rows_.back()[found];
  // The press may run a menu of its own: no tip stays over it.
  HideTips();
  typed_.clear();
  std::vector<KeyTipTarget> next = target.press ? target.press() : std::vector<KeyTipTarget>{};
  if (next.empty()) Leave();
  else Push(std::move(next));
}

void RibbonKeyTips::ShowRow() {
  HideTips();
  for (const KeyTipTarget& target : rows_.back()) {
    if (target.window == nullptr || !target.window->IsShownOnScreen()) continue;
    const wxPoint origin = target.window->GetScreenPosition();
    // With the window at (200, 100) and a rect at (10, 0) sized 40 by 24, the foot is (230, 123),
    // as GetBottom is the last row inside the rect.
    const wxPoint foot(origin.x + target.rect.x + target.rect.width / 2, origin.y + target.rect.GetBottom());
    tips_.push_back(MakeTip(owner_, target.tip, foot));
  }
}

void RibbonKeyTips::HideTips() {
  for (wxPopupWindow* tip : tips_) tip->Destroy();
  tips_.clear();
}

}  // namespace harrowg9
