/*
 * Builds and runs the task dialog window. The constructor resolves the texts, loads fonts and
 * icons, computes a layout and creates one control per layout item; Run then shows the window
 * modally and hands back the result. Clicks reach OnCommand through the shared callback, which
 * tells radio buttons, the expander and the verification box from the buttons that end the dialog.
 * The request's callback hears of each stage through Notify and can keep the dialog open by
 * answering S_FALSE. TDM messages sent to the window change the controls while it is up. Expanding
 * animates the height towards a second layout, which replaces the current one only when the
 * animation ends.
 */
#include "controls/gui/task_dialog_window.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "controls/gui/modal_owner.h"
#include "controls/gui/program_icon.h"
#include "controls/icon_ids.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/gui/plain_task_dialog.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/font_conversion.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLowerArea = RGB(240, 240, 240);
constexpr COLORREF kSeparator = RGB(233, 233, 233);
constexpr COLORREF kInstructionBlue = RGB(0, 51, 153);
constexpr int kCallbackTimerMs = 200;
// Ten steps of 25 ms let the window grow or shrink in about a quarter of a second.
constexpr int kAnimationStepMs = 25;
constexpr int kAnimationSteps = 10;

// Timer ids count from 1 while the array counts from 0, so id 1 uses slot 0 and id 2 slot 1. Other
// ids would index outside the array.
class WxTaskDialogTimers : public TaskDialogTimers {
 public:
  explicit WxTaskDialogTimers(std::function<void(int)> tick) : tick_(std::move(tick)) {
    for (int id = 0; id < 2; ++id) timers_[id].Bind(wxEVT_TIMER, [this, id](wxTimerEvent&) { tick_(id + 1); });
  }
  void Start(int timerId, int milliseconds) override { timers_[timerId - 1].Start(milliseconds); }
  void Stop(int timerId) override { timers_[timerId - 1].Stop(); }
  // A steady clock is used so that changes of the system time do not disturb the elapsed times.
  // The value has no meaning as a time of day; only differences between two calls do.
  DWORD Now() override {
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
  }

 private:
  std::function<void(int)> tick_;
  wxTimer timers_[2];
};

// DrawText's measures in the dialog's fonts on a screen context.
class DrawTextMeasurer : public TaskDialogTextMeasurer {
 public:
  // Holds the screen context from construction to destruction but only borrows the fonts, so it
  // must not outlive them.
  DrawTextMeasurer(HFONT message, HFONT large) : dc_(GetDC(0)), message_(message), large_(large) {}
  ~DrawTextMeasurer() override { ReleaseDC(0, dc_); }
  // DT_CALCRECT draws nothing and adjusts the box: with word breaking the width is the limit and
  // the height grows with the lines. The format should match the flags the control paints with, or
  // the text may not fit its rectangle.
  SIZE Measure(const std::string& text, TaskDialogFont font, UINT format, int width) override {
    const HGDIOBJ old = SelectObject(dc_, font == TaskDialogFont::Large ? large_ : message_);
    RECT box{0, 0, width, 0};
    DrawText(dc_, text.c_str(), -1, &box, format | DT_CALCRECT);
    SelectObject(dc_, old);
    return SIZE{box.right - box.left, box.bottom - box.top};
  }

 private:
  HDC dc_;
  HFONT message_, large_;
};

// Maps the predefined icon values to this program's pictures. Any other value is passed through
// and taken as a picture id itself.
UINT PictureOf(WORD taskDialogIcon) {
  switch (taskDialogIcon) {
    case TD_ERROR_ICON:
      return IDI_TD_ERROR;
    case TD_WARNING_ICON:
      return IDI_TD_WARNING;
    case TD_INFORMATION_ICON:
      return IDI_TD_INFORMATION;
    case TD_SHIELD_ICON:
      return IDI_TD_SHIELD;
    default:
      return taskDialogIcon;
  }
}

// Decides three things alike: whether there is a close box, whether the close button is enabled,
// and whether IDCANCEL is accepted in OnCommand.
bool CancelAllowed(const TaskDialogRequest& request) {
  return (request.flags & TDF_ALLOW_DIALOG_CANCELLATION) || (request.commonButtons & TDCBF_CANCEL_BUTTON);
}

std::string ProgramName() { return wxTheApp ? wxTheApp->GetAppName().utf8_string() : std::string(); }

// The letter after a single '&', upper case; 0 when there is none.
int Mnemonic(const std::string& text) {
  // Stopping one short of the end means a trailing '&' counts as no accelerator.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '&') continue;
    // A doubled '&' stands for a literal one, so both are skipped: "Save && &Close" gives 'C'.
    if (text[at + 1] == '&') {
      ++at;
      continue;
    }
    // The cast is needed because toupper is undefined for negative values, which the bytes of
    // non-ASCII UTF-8 text can be as plain char.
    return std::toupper(static_cast<unsigned char>(text[at + 1]));
  }
  return 0;
}

}  // namespace

CXTaskDialog::CXTaskDialog(wxWindow* parent, const TaskDialogRequest& request,
                           std::unique_ptr<TaskDialogTimers> timers)
    : request_(request),
      texts_(ResolveText(request, ProgramName())),
      common_(LoadButtonTexts()),
      timers_(std::move(timers)),
      expanded_((request.flags & TDF_EXPANDED_BY_DEFAULT) != 0) {
  // Timers passed in by the caller are used as they are; only without them are the toolkit's
  // timers made.
  if (!timers_) timers_ = std::make_unique<WxTaskDialogTimers>([this](int id) { OnTimer(id); });
  // The style depends on the request, so the window is made with Create once the flags are known
  // and not in the initialiser list.
  long style = wxCAPTION;
  if (CancelAllowed(request_)) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if (request_.flags & TDF_CAN_BE_MINIMIZED) style |= wxSYSTEM_MENU | wxMINIMIZE_BOX;
  Create(parent, wxID_ANY, wxString::FromUTF8(texts_.windowTitle), wxDefaultPosition, wxDefaultSize, style);
  if (request_.flags & TDF_RTL_LAYOUT) SetLayoutDirection(wxLayout_RightToLeft);
  shared_.clicked = [this](int id) { OnCommand(id); };

  // The order counts: measuring needs the fonts and must know which icons were loaded, and the
  // controls are made from the layout's items.
  CreateResources();
  layout_ = MakeLayout(expanded_);
  SetClientSize(layout_.clientWidth, layout_.clientHeight);
  ShowWindowSurface(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint;
    if (const HDC dc = BeginPaint(Handle(), &paint)) {
      RECT client;
      platform::GetClientRect(Handle(), &client);
      OnEraseBkgnd(dc, client);
      EndPaint(Handle(), &paint);
    }
    return 0;
  });
  // Relies on the TDM messages forming one unbroken run from TDM_CLICK_BUTTON to TDM_UPDATE_ICON.
  // The message is captured by value so that each handler keeps its own number.
  for (UINT message = TDM_CLICK_BUTTON; message <= TDM_UPDATE_ICON; ++message) {
    SetWindowMessageHandler(this, message, [this, message](WPARAM wParam, LPARAM lParam) {
      return OnTaskDialogMessage(message, wParam, lParam);
    });
  }
  CreateControls();
  // The controls must exist by now, because this call looks them up by id to hide those that the
  // layout marks as hidden.
  ApplyLayout(layout_);

  Bind(wxEVT_INIT_DIALOG, &CXTaskDialog::OnInitDialog, this);
  Bind(wxEVT_CHAR_HOOK, &CXTaskDialog::OnCharHook, this);
  // Closing the window is treated as pressing Cancel. If cancelling is not allowed or the callback
  // refuses, ended_ stays false and the close is vetoed.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (!ended_) OnCommand(IDCANCEL);
    if (!ended_ && event.CanVeto()) event.Veto();
  });
}

CXTaskDialog::~CXTaskDialog() {
  // The controls paint with the fonts and icons: they go first.
  DestroyChildren();
  ReleaseResources();
}

HWND CXTaskDialog::Handle() const { return WindowHandleOf(const_cast<CXTaskDialog*>(this)); }

// Gives null for an id without a control, and callers rely on that for parts the request left out.
// Only task dialog controls enter the list, which is why callers may static_cast the result.
wxWindow* CXTaskDialog::Control(int designedId) const {
  for (TaskDialogControl* control : controls_)
    if (control->DesignedId() == designedId) return control;
  return nullptr;
}

// Turns a program icon into an icon handle of the wanted size, scaling if needed. Gives null when
// there is no such picture, and the layout then leaves no room for it.
HICON CXTaskDialog::LoadIcon(UINT iconId, int size) {
  const wxIcon icon = LoadProgramIcon(iconId, size);
  if (!icon.IsOk()) return nullptr;
  wxImage image = wxBitmap(icon).ConvertToImage();
  if (image.GetWidth() != size || image.GetHeight() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  // The mask keeps what lies under the clear pixels; edges are blended with white, the colour
  // most pictures stand on.
  const int maskStride = ((size + 15) / 16) * 2;
  // Mask rows hold one bit per pixel and are padded to 16 bits: 2 bytes for a size of 16, 4 bytes
  // for 32.
  std::vector<BYTE> andBits(static_cast<std::size_t>(maskStride) * size, 0);
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
      // Pixels with an alpha below 24 count as fully clear; the rest become opaque after blending.
      const bool clear = alpha < 24 || (image.HasMask() && image.IsTransparent(x, y));
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte of the row.
      if (clear) andBits[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      // Mixes a channel with white by its alpha: black at alpha 128 becomes 127, while alpha 255
      // leaves the channel unchanged.
      auto blend = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
      colours[static_cast<std::size_t>(y) * size + x] = clear ? 0
          : (static_cast<std::uint32_t>(blend(image.GetRed(x, y))) << 16) |
                (static_cast<std::uint32_t>(blend(image.GetGreen(x, y))) << 8) |
                static_cast<std::uint32_t>(blend(image.GetBlue(x, y)));
    }
  }
  const HICON handle = CreateIcon(nullptr, size, size, 1, 32, andBits.data(),
                                  reinterpret_cast<const BYTE*>(colours.data()));
  // The dialog owns the handle until ReleaseResources. An icon later replaced through
  // TDM_UPDATE_ICON also stays in this list until then.
  if (handle) ownedIcons_.push_back(handle);
  return handle;
}

void CXTaskDialog::CreateResources() {
  LOGFONT message = LogFontFromFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  LOGFONT large = message;
  // Multiplying keeps the sign of the height, which matters because a negative lfHeight means
  // character height: -12 becomes -18.
  large.lfHeight = static_cast<LONG>(large.lfHeight * 1.5);
  shared_.messageFont = CreateFontIndirect(&message);
  shared_.largeFont = CreateFontIndirect(&large);
  arrow_ = LoadIcon(IDI_TD_ARROW, 16);
  hotArrow_ = LoadIcon(IDI_TD_ARROW_HOT, 16);
  shield16_ = LoadIcon(IDI_TD_SHIELD, 16);
  // Zero means no icon was asked for, and the handle then stays null.
  if (request_.mainIcon != 0) mainIcon_ = LoadIcon(PictureOf(request_.mainIcon), 32);
  if (request_.footerIcon != 0) footerIcon_ = LoadIcon(PictureOf(request_.footerIcon), 16);
}

// Call this only when no control can paint any more. Clearing the list and the handles makes a
// second call do nothing.
void CXTaskDialog::ReleaseResources() {
  for (HICON icon : ownedIcons_) DestroyIcon(icon);
  ownedIcons_.clear();
  if (shared_.messageFont) DeleteObject(shared_.messageFont);
  if (shared_.largeFont) DeleteObject(shared_.largeFont);
  shared_.messageFont = shared_.largeFont = nullptr;
}

// Computes a layout without changing layout_ or any control, so ToggleExpanded can obtain the
// target while the old layout is still in force.
CXTaskDialogLayout CXTaskDialog::MakeLayout(bool expanded) {
  TaskDialogMetrics metrics;
  // The screen of the parent sets the width limit, or that of the dialog itself when it has no
  // parent. If no display is found, the size of the primary one is used.
  const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
  metrics.monitorWidth = display != wxNOT_FOUND ? wxDisplay(static_cast<unsigned>(display)).GetGeometry().width
                                                : wxGetDisplaySize().x;
  metrics.mainIcon = mainIcon_ != nullptr;
  metrics.footerIcon = footerIcon_ != nullptr;
  DrawTextMeasurer measurer(shared_.messageFont, shared_.largeFont);
  // The qualification is needed because wxWindow has a member named Layout that would hide the
  // free function.
  return harrowg9::Layout(request_, texts_, common_, expanded, metrics, measurer);
}

// Makes the controls in the order of the layout's items, which also gives the Tab order. The
// window owns them as children; controls_ only points to them.
void CXTaskDialog::CreateControls() {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const bool footerArea = (request_.flags & TDF_EXPAND_FOOTER_AREA) != 0;
  auto linkClicked = [this](const std::string& target) {
    // The pointer leads into the control's own string, so a callback that wants to keep the target
    // must copy it.
    Notify(TDN_HYPERLINK_CLICKED, 0, reinterpret_cast<LPARAM>(target.c_str()));
  };
  auto textControl = [&](const CXTaskDialogItem& item, COLORREF background) -> TaskDialogControl* {
    if (item.kind == TaskDialogItemKind::LinkText)
      return new CXTaskDialogLinkStatic(this, item.id, item.rect, shared_, item.text, text, background, linkClicked);
    return new CXTaskDialogStatic(this, item.id, item.rect, shared_, item.text, shared_.messageFont, text,
                                  background);
  };
  bool firstRadio = true;
  for (const CXTaskDialogItem& item : layout_.items) {
    TaskDialogControl* control = nullptr;
    switch (item.role) {
      case TaskDialogRole::MainIcon:
        control = new CXTaskDialogIconStatic(this, item.id, item.rect, shared_, &mainIcon_, true, kWhite);
        break;
      case TaskDialogRole::MainInstruction:
        control = new CXTaskDialogStatic(this, item.id, item.rect, shared_, item.text, shared_.largeFont,
                                         kInstructionBlue, kWhite);
        break;
      case TaskDialogRole::Content:
        control = textControl(item, kWhite);
        break;
      case TaskDialogRole::ExpandedInformation:
        // The expanded text stands either in the footer area or under the content, and takes the
        // ground colour of that place.
        control = textControl(item, footerArea ? kLowerArea : kWhite);
        break;
      case TaskDialogRole::ProgressBar:
        control = new TaskDialogProgressBar(this, item.id, item.rect, shared_);
        break;
      case TaskDialogRole::RadioButton: {
        auto* radio = new CXTaskDialogButton(this, item.id, item.rect, shared_, CXTaskDialogButton::Kind::Radio,
                                             item.text, kWhite);
        // Without a requested default the first radio button is chosen.
        // TDF_NO_DEFAULT_RADIO_BUTTON overrides both cases and leaves all of them clear.
        const bool chosen = request_.defaultRadioButton != 0 ? item.id == request_.defaultRadioButton : firstRadio;
        radio->SetChecked(chosen && !(request_.flags & TDF_NO_DEFAULT_RADIO_BUTTON));
        firstRadio = false;
        control = radio;
        break;
      }
      case TaskDialogRole::CommandLink: {
        auto* link = new CXTaskDialogCommandLink(this, item.id, item.rect, shared_, item.text);
        const bool noIcon = (request_.flags & TDF_USE_COMMAND_LINKS_NO_ICON) != 0;
        // Without icons both arrows are null, so hovering has no picture to swap. The shield is
        // still passed on.
        link->Init(shield16_, noIcon ? nullptr : arrow_, noIcon ? nullptr : hotArrow_);
        link->SetImage(noIcon ? nullptr : arrow_);
        control = link;
        break;
      }
      case TaskDialogRole::Button:
      case TaskDialogRole::Expander: {
        auto* button = new CXTaskDialogButton(this, item.id, item.rect, shared_, CXTaskDialogButton::Kind::Push,
                                              item.text, kLowerArea);
        button->SetDefault(item.id == layout_.defaultButton);
        control = button;
        break;
      }
      case TaskDialogRole::Verification: {
        auto* box = new CXTaskDialogButton(this, item.id, item.rect, shared_, CXTaskDialogButton::Kind::CheckBox,
                                           item.text, kLowerArea);
        box->SetChecked((request_.flags & TDF_VERIFICATION_FLAG_CHECKED) != 0);
        control = box;
        break;
      }
      case TaskDialogRole::FooterIcon:
        control = new CXTaskDialogIconStatic(this, item.id, item.rect, shared_, &footerIcon_, false, kLowerArea);
        break;
      case TaskDialogRole::Footer:
        control = textControl(item, kLowerArea);
        break;
    }
    if (control) controls_.push_back(control);
  }
}

// Moves, shows or hides the existing controls and creates none; items without a control are
// skipped. Only the expander takes its text from the layout, the other controls keep what they
// have.
void CXTaskDialog::ApplyLayout(const CXTaskDialogLayout& layout) {
  layout_ = layout;
  for (const CXTaskDialogItem& item : layout_.items) {
    auto* control = static_cast<TaskDialogControl*>(Control(item.id));
    if (!control) continue;
    control->SetSize(item.rect.left, item.rect.top, item.rect.right - item.rect.left, item.rect.bottom - item.rect.top);
    control->Show(!item.hidden);
    if (item.role == TaskDialogRole::Expander) static_cast<CXTaskDialogButton*>(control)->SetText(item.text);
  }
  SetClientSize(layout_.clientWidth, layout_.clientHeight);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CXTaskDialog::OnEraseBkgnd(HDC dc, const RECT& client) {
  auto fill = [dc](LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
    // Empty or reversed bands are skipped, so separators that lie close together cause no drawing.
    if (bottom > top) FillSolid(dc, RECT{left, top, right, bottom}, colour);
  };
  const bool animating = animationStep_ > 0;
  const auto& separators = layout_.separators;
  // During the animation the height matches neither layout, so the separators would be in the
  // wrong place and the ground is plain white. A negative first separator means there is no lower
  // area.
  if (animating || separators[0] < 0) {
    fill(0, 0, client.right, client.bottom, kWhite);
    return;
  }
  fill(0, 0, client.right, separators[0], kWhite);
  fill(0, separators[0], client.right, separators[0] + 1, kSeparator);
  // A negative entry ends the list. With separators at 200 and 250 and a height of 290, rows 201
  // to 248 are grey, 249 is the line, 250 is white, and grey runs again from 251 to the bottom.
  for (std::size_t index = 0; index < separators.size() && separators[index] >= 0; ++index) {
    const int top = separators[index] + 1;
    const bool more = index + 1 < separators.size() && separators[index + 1] >= 0;
    const int bottom = more ? separators[index + 1] - 1 : client.bottom;
    fill(0, top, client.right, bottom, kLowerArea);
    if (more) {
      fill(0, bottom, client.right, bottom + 1, kSeparator);
      fill(0, bottom + 1, client.right, bottom + 2, kWhite);
    }
  }
}

HRESULT CXTaskDialog::Notify(UINT notification, WPARAM wParam, LPARAM lParam) {
  // Without a callback the answer is S_OK, which counts as consent: buttons close the dialog.
  return request_.callback ? request_.callback(Handle(), notification, wParam, lParam) : S_OK;
}

// The callback hears of the construction before the window is placed, and of the creation only
// once timer, sound and focus are done. A callback may therefore send messages from the first
// notification on, as the controls already exist.
void CXTaskDialog::OnInitDialog(wxInitDialogEvent&) {
  Notify(TDN_DIALOG_CONSTRUCTED);
  if ((request_.flags & TDF_POSITION_RELATIVE_TO_WINDOW) && GetParent())
    CentreOnParent();
  else
    CentreOnScreen();
  EnableCloseButton(CancelAllowed(request_));
  // Taken before the timer starts, so the first tick reports the time since about this point.
  startTick_ = timers_->Now();
  if (request_.flags & TDF_CALLBACK_TIMER) timers_->Start(kCallbackTimer, kCallbackTimerMs);
  PlayIconSound();
  if (wxWindow* focus = Control(layout_.defaultButton)) focus->SetFocus();
  Notify(TDN_CREATED);
}

void CXTaskDialog::PlayIconSound() {
  switch (request_.mainIcon) {
    case TD_INFORMATION_ICON:
    case TD_ERROR_ICON:
    case TD_WARNING_ICON:
      wxBell();
      break;
    default:
      break;
  }
}

void CXTaskDialog::Run(TaskDialogResult& result) {
  ShowModal();
  // The timers stop before the last notification, so no tick can follow TDN_DESTROYED.
  timers_->Stop(kCallbackTimer);
  timers_->Stop(kAnimationTimer);
  Notify(TDN_DESTROYED);
  // If the modal loop ended without an accepted button, the result is reported as a cancel.
  if (!ended_) result_.button = IDCANCEL;
  result = result_;
}

void CXTaskDialog::OnCommand(int id) {
  // The cast gives null for command links and for ids without a control, such as IDCANCEL when
  // only the close box was used. These go on to the general path below.
  auto* control = dynamic_cast<CXTaskDialogButton*>(Control(id));
  if (control && control->ButtonKind() == CXTaskDialogButton::Kind::Radio) {
    for (TaskDialogControl* other : controls_) {
      auto* radio = dynamic_cast<CXTaskDialogButton*>(other);
      if (radio && radio != control && radio->ButtonKind() == CXTaskDialogButton::Kind::Radio) radio->SetChecked(false);
    }
    control->SetChecked(true);
    Notify(TDN_RADIO_BUTTON_CLICKED, static_cast<WPARAM>(id));
    return;
  }
  // The id is tested for being non-negative because a missing expander or verification box has a
  // negative id in the layout.
  if (id == layout_.expanderId && id >= 0) {
    ToggleExpanded();
    return;
  }
  if (id == layout_.verificationId && id >= 0) {
    // The check box has already flipped itself in Click, so its state is only read here.
    Notify(TDN_VERIFICATION_CLICKED, control && control->Checked() ? 1 : 0);
    return;
  }
  if (id == IDCANCEL && !CancelAllowed(request_)) return;
  // Once the dialog has ended, the callback is not asked again. An answer of S_FALSE leaves the
  // dialog open with its result untouched.
  if (ended_ || Notify(TDN_BUTTON_CLICKED, static_cast<WPARAM>(id)) == S_FALSE) return;
  ended_ = true;
  result_.button = id;
  result_.radioButton = 0;
  // Radio and check box states are gathered only now, after the callback has agreed, so changes it
  // made to them are included.
  for (TaskDialogControl* each : controls_) {
    auto* button = dynamic_cast<CXTaskDialogButton*>(each);
    if (!button) continue;
    if (button->ButtonKind() == CXTaskDialogButton::Kind::Radio && button->Checked() && result_.radioButton == 0)
      result_.radioButton = button->DesignedId();
    if (button->ButtonKind() == CXTaskDialogButton::Kind::CheckBox) result_.verificationChecked = button->Checked();
  }
  // EndModal is only valid inside a modal loop; without one the result is recorded and the window
  // stays as it is.
  if (IsModal()) EndModal(id);
}

void CXTaskDialog::ToggleExpanded() {
  if (layout_.expanderId < 0) return;
  expanded_ = !expanded_;
  // layout_ keeps describing the old state until the animation ends; OnTimer then applies target_.
  target_ = MakeLayout(expanded_);
  if (auto* expander = dynamic_cast<CXTaskDialogButton*>(Control(layout_.expanderId)))
    expander->SetText(expanded_ ? texts_.expandedControlText : texts_.collapsedControlText);
  // The expanded text and what stands below it hide while the window grows or shrinks; links,
  // radio buttons and the progress bar move at once.
  const CXTaskDialogItem* expandedItem = layout_.Find(layout_.expandedInformationId);
  const bool footerArea = (request_.flags & TDF_EXPAND_FOOTER_AREA) != 0;
  for (const CXTaskDialogItem& item : target_.items) {
    wxWindow* control = Control(item.id);
    if (!control) continue;
    if (item.role == TaskDialogRole::CommandLink || item.role == TaskDialogRole::RadioButton) {
      control->SetSize(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                       item.rect.bottom - item.rect.top);
    } else if (item.role == TaskDialogRole::ExpandedInformation ||
               (!footerArea && expandedItem && item.rect.top >= expandedItem->rect.top &&
                item.role != TaskDialogRole::CommandLink && item.role != TaskDialogRole::RadioButton)) {
      control->Hide();
    }
  }
  // Starting from the present height and not from the layout's lets a toggle during a running
  // animation turn round from where the window stands.
  animationFrom_ = GetClientSize().y;
  // Any step above zero marks the animation as running, for both the background and the timer.
  animationStep_ = 1;
  InvalidateRect(Handle(), nullptr, FALSE);
  timers_->Start(kAnimationTimer, kAnimationStepMs);
  Notify(TDN_EXPANDO_BUTTON_CLICKED, expanded_ ? 1 : 0);
}

void CXTaskDialog::OnTimer(int timerId) {
  if (timerId == kCallbackTimer) {
    const DWORD now = timers_->Now();
    // The callback gets the milliseconds since the start, and by answering S_FALSE it sets the
    // count back to zero.
    if (Notify(TDN_TIMER, now - startTick_) == S_FALSE) startTick_ = now;
    return;
  }
  // Drops a tick that arrives after the animation has finished.
  if (timerId != kAnimationTimer || animationStep_ == 0) return;
  const int change = target_.clientHeight - animationFrom_;
  // At least one pixel per tick, so small changes still advance. A change of 95 gives steps of 9,
  // which reach 90 after ten ticks; ApplyLayout then sets the remaining 5.
  const int step = std::max(1, std::abs(change) / kAnimationSteps);
  const int current = GetClientSize().y;
  // The clamp keeps the last step from passing the target, in either direction.
  const int next = change >= 0 ? std::min(target_.clientHeight, current + step)
                               : std::max(target_.clientHeight, current - step);
  SetClientSize(target_.clientWidth, next);
  // Goes on until the target height is reached or the tenth step is done. The counter only rises
  // while the target has not been reached.
  if (next != target_.clientHeight && animationStep_++ < kAnimationSteps) return;
  timers_->Stop(kAnimationTimer);
  // Must be cleared before the layout is applied, or the background would still be painted as if
  // the animation were running.
  animationStep_ = 0;
  ApplyLayout(target_);
  for (TaskDialogControl* control : controls_) control->Repaint();
  // Puts the focus back on the expander, since a control that was hidden may have held it.
  if (wxWindow* expander = Control(layout_.expanderId)) expander->SetFocus();
}

void CXTaskDialog::RepaintAll() {
  for (TaskDialogControl* control : controls_) control->Repaint();
}

// Expects an upper-case key, as Mnemonic returns one. The first shown and enabled match in layout
// order wins, and it gets the focus before the click.
void CXTaskDialog::PressAccelerator(int key) {
  for (const CXTaskDialogItem& item : layout_.items) {
    // Only the first line is searched, matching the command links, which draw an '&' literally in
    // the text below it.
    std::string first = item.text.substr(0, item.text.find('\n'));
    const bool clickable = item.kind == TaskDialogItemKind::PushButton || item.kind == TaskDialogItemKind::CheckBox ||
                           item.kind == TaskDialogItemKind::RadioButton;
    auto* control = static_cast<TaskDialogControl*>(Control(item.id));
    if (clickable && control && control->IsShown() && control->IsEnabled() && Mnemonic(first) == key) {
      control->SetFocus();
      control->Click();
      return;
    }
  }
}

// Sees the keys before the focused control does. Keys that are fully dealt with return early; the
// rest reach Skip and go on to the control.
void CXTaskDialog::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    // An answer of zero means the dialog may not be closed this way; Escape is then swallowed.
    if (const int answer = platform::TaskDialogCloseAnswer(request_)) OnCommand(answer);
    return;
  }
  if (key == WXK_F1) {
    Notify(TDN_HELP);
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    auto* focused = dynamic_cast<TaskDialogControl*>(FindFocus());
    auto* button = dynamic_cast<CXTaskDialogButton*>(focused);
    // Enter presses a focused push button or command link. On a check box or radio button it goes
    // to the default button instead, and texts and icons drop out because they do not accept the
    // focus.
    const bool pressable = focused && (!button || button->ButtonKind() == CXTaskDialogButton::Kind::Push);
    if (pressable && focused->AcceptsFocus()) {
      focused->Click();
    } else if (auto* fallback = static_cast<TaskDialogControl*>(Control(layout_.defaultButton))) {
      fallback->Click();
    }
    return;
  }
  if (key == WXK_ALT || event.AltDown()) {
    if (!shared_.showAccelerators) {
      shared_.showAccelerators = true;
      RepaintAll();
    }
    // The limit of 128 keeps special key codes away from isalnum, which is only defined for values
    // of an unsigned char.
    if (key != WXK_ALT && key < 128 && std::isalnum(key)) {
      PressAccelerator(std::toupper(key));
      return;
    }
  }
  // The first navigation key makes the focus rectangle visible, and it stays so. The key itself is
  // passed on below and still moves the focus.
  if (key == WXK_TAB || key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN) {
    if (!shared_.showFocus) {
      shared_.showFocus = true;
      RepaintAll();
    }
  }
  event.Skip();
}

LRESULT CXTaskDialog::OnTaskDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = static_cast<int>(wParam);
  auto* button = dynamic_cast<CXTaskDialogButton*>(Control(id));
  switch (message) {
    case TDM_CLICK_BUTTON:
      if (wxWindow* control = Control(id)) control->SetFocus();
      // The command may end the dialog or call back, so it runs from the event loop once the
      // sender's call has returned.
      CallAfter([this, id] { OnCommand(id); });
      return 0;
    case TDM_SET_ELEMENT_TEXT:
    case TDM_UPDATE_ELEMENT_TEXT: {
      // The order is that of the element numbers in wParam: 0 content, 1 expanded information, 2
      // footer, 3 main instruction.
      const int elements[] = {layout_.contentId, layout_.expandedInformationId, layout_.footerId,
                              layout_.mainInstructionId};
      auto* text = wParam < 4 ? dynamic_cast<CXTaskDialogStatic*>(Control(elements[wParam])) : nullptr;
      if (text) text->SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
      // An update always reports 1, while a set reports 0 if the dialog has no such element. A
      // null text empties the element.
      return message == TDM_UPDATE_ELEMENT_TEXT || text ? 1 : 0;
    }
    case TDM_CLICK_RADIO_BUTTON:
      if (button && button->ButtonKind() == CXTaskDialogButton::Kind::Radio) {
        for (TaskDialogControl* control : controls_)
          if (auto* radio = dynamic_cast<CXTaskDialogButton*>(control);
              radio && radio->ButtonKind() == CXTaskDialogButton::Kind::Radio)
            radio->SetChecked(radio == button);
        button->SetFocus();
      }
      return 0;
    case TDM_ENABLE_BUTTON:
    case TDM_ENABLE_RADIO_BUTTON:
      if (wxWindow* control = Control(id)) {
        control->Enable(lParam != 0);
        // The text colour depends on IsEnabled, so the control has to be drawn again.
        static_cast<TaskDialogControl*>(control)->Repaint();
      }
      return 0;
    case TDM_CLICK_VERIFICATION:
      if (auto* box = dynamic_cast<CXTaskDialogButton*>(Control(layout_.verificationId))) {
        box->SetChecked(wParam != 0);
        if (lParam) box->SetFocus();
      }
      return 0;
    case TDM_SET_BUTTON_ELEVATION_REQUIRED_STATE:
      if (auto* link = dynamic_cast<CXTaskDialogCommandLink*>(Control(id))) {
        const bool noIcon = (request_.flags & TDF_USE_COMMAND_LINKS_NO_ICON) != 0;
        // Taking the shield away brings back the arrow, or nothing if the links were asked for
        // without icons.
        link->SetImage(lParam ? shield16_ : noIcon ? nullptr : arrow_);
      }
      return 0;
    case TDM_UPDATE_ICON: {
      const bool footer = wParam == 1;
      // The reference changes the very handle that the icon control points to, so repainting the
      // holder is enough. The layout is not redone.
      HICON& icon = footer ? footerIcon_ : mainIcon_;
      icon = lParam ? LoadIcon(PictureOf(static_cast<WORD>(lParam)), footer ? 16 : 32) : nullptr;
      if (auto* holder = static_cast<TaskDialogControl*>(Control(footer ? layout_.footerIconId : layout_.mainIconId)))
        holder->Repaint();
      return 0;
    }
    case TDM_SET_PROGRESS_BAR_STATE:
      return 1;
    case TDM_SET_PROGRESS_BAR_RANGE:
      if (auto* bar = dynamic_cast<TaskDialogProgressBar*>(Control(layout_.progressBarId)))
        bar->SetRange(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case TDM_SET_PROGRESS_BAR_POS:
      if (auto* bar = dynamic_cast<TaskDialogProgressBar*>(Control(layout_.progressBarId))) {
        // The old position is read first, because the sender gets it back as the answer.
        const int previous = bar->Position();
        bar->SetPosition(id);
        return previous;
      }
      return 0;
    default:
      return 0;  // the marquee does not move in this dialog
  }
}

bool ShowTaskDialogWindow(const TaskDialogRequest& request, TaskDialogResult& result) {
  // Declared before the dialog, so the owner is still there when the dialog is destroyed.
  ModalOwner owner(ModalOwner::Find(request.owner));
  CXTaskDialog dialog(owner.Window(), request);
  dialog.Run(result);
  return true;
}

}  // namespace harrowg9
