/*
 * Builds the ribbon strip of the main window from a content description: application button,
 * tabbed bar, tab-row buttons and quick-access row. Clicks, menu entries and key tips all end in
 * rules_.send, while rules_ also answers what is enabled or checked, so the strip holds no command
 * logic. The quick-access state (commands shown, place, minimized) is changed in memory and stored
 * when SaveQuickAccessState is called. The bar must exist before the quick-access row is built,
 * and each change of size or content goes through Arrange.
 */
#include "harrowg9/shell/gui/cust_ribbon.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/shell/application_looks.h"
#include "harrowg9/shell/command_icons.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/shell/ribbon_key_tips.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/menu_pictures.h"
#include "platform/gui/theme_pictures.h"

namespace harrowg9 {
namespace {

// Also the height below which CategoryKeyTips treats a button as a small one.
constexpr int kLargePicture = 32;
constexpr int kSmallPicture = 16;
// The quick-access drop-down's own entries.
const int kShowBelowId = wxWindow::NewControlId();
const int kMinimizeId = wxWindow::NewControlId();

// Where the desktop's theme has no picture for a command: a sheet with a folded corner and a few
// lines of text in the category's colour, on a clear background, as a theme's pictures are.
wxBitmap DrawnPicture(int size, const wxColour& colour) {
  wxImage image(size, size);
  image.InitAlpha();
  // A clear start is needed because InitAlpha makes a plain image opaque.
  std::fill(image.GetAlpha(), image.GetAlpha() + size * size, 0);
  {
    // The context may hand its drawing to the image only when it is destroyed, so it lives in a
    // block that ends before the bitmap is made.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    const double left = size * 0.18, right = size * 0.82, top = size * 0.06, bottom = size * 0.94;
    const double fold = size * 0.25;
    wxGraphicsPath sheet = gc->CreatePath();
    sheet.MoveToPoint(left, top);
    sheet.AddLineToPoint(right - fold, top);
    sheet.AddLineToPoint(right, top + fold);
    sheet.AddLineToPoint(right, bottom);
    sheet.AddLineToPoint(left, bottom);
    sheet.CloseSubpath();
    // Pen widths follow the size, 1 for a 16-pixel picture and 2 for 32; the lower bound keeps
    // tiny sizes from getting a width of 0.
    gc->SetPen(wxPen(colour.ChangeLightness(60), std::max(1, size / 16)));
    gc->SetBrush(wxBrush(wxColour(250, 250, 250)));
    gc->DrawPath(sheet);
    wxGraphicsPath corner = gc->CreatePath();
    corner.MoveToPoint(right - fold, top);
    corner.AddLineToPoint(right - fold, top + fold);
    corner.AddLineToPoint(right, top + fold);
    gc->SetBrush(wxBrush(colour.ChangeLightness(150)));
    gc->DrawPath(corner);
    gc->SetPen(wxPen(colour, std::max(1, size / 12)));
    for (int line = 0; line < 3; ++line) {
      // Three lines at the quarters of the space under the fold: at size 32 the fold ends at 9.92
      // and the sheet at 30.08, so they fall at 14.96, 20 and 25.04.
      const double y = top + fold + (bottom - top - fold) * (line + 1) / 4.0;
      gc->StrokeLine(left + size * 0.12, y, right - size * 0.12, y);
    }
  }
  return wxBitmap(image, 32);
}

// The command's picture from the desktop's icon theme; our own where the theme has none.
wxBitmap CommandPicture(const std::string& icon, int size, const wxColour& colour) {
  const wxBitmap themed = platform::ThemePicture(icon, size);
  return themed.IsOk() ? themed : DrawnPicture(size, colour);
}

// One colour per category, starting again when there are more categories than colours. The first
// also serves the menus and the quick-access row.
const wxColour kCategoryColours[] = {wxColour(40, 110, 180), wxColour(40, 150, 90), wxColour(170, 110, 30),
                                     wxColour(130, 70, 160), wxColour(90, 100, 110)};

// Commands travel through wx under mapped ids; the event handlers turn them back with
// DesignedIdFromWx, where 0 means the id is no command of ours.
int WxId(platform::UINT command) { return platform::WxIdFromDesigned(static_cast<int>(command)); }

}  // namespace

// wx's ribbon bar keeps where its tabs stand to itself; the key tips stand under them.
class TabbedRibbonBar : public wxRibbonBar {
 public:
  using wxRibbonBar::wxRibbonBar;
  // A page number past the end gives an empty rectangle instead of an invalid access.
  wxRect TabRect(std::size_t page) const { return page < m_pages.GetCount() ? m_pages.Item(page).rect : wxRect(); }
  int TabRowHeight() const { return m_tab_height; }
};

// The free function BuildRibbon is named with its namespace because the method of the same name
// hides it here.
CCustRibbon::CCustRibbon(wxWindow* parent, RibbonCommandRules rules, int osClass)
    : wxPanel(parent, wxID_ANY), rules_(std::move(rules)), content_(harrowg9::BuildRibbon(osClass)) {
  // Loaded before BuildRibbon, which reads the minimized flag, and before BuildQuickAccessRow,
  // which reads the commands and the place.
  quickAccess_ = LoadQuickAccessState(RibbonCommands(content_));
  sizer_ = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer_);
  BuildRibbon();
  BuildQuickAccessRow();
  // Passed as a function, not as a finished list, because a rebuilt quick-access row replaces the
  // buttons that the tips point at.
  keyTips_ = std::make_unique<RibbonKeyTips>(*this, [this] { return FirstRowKeyTips(); });

  // Buttons and menu entries send their command; the frame's rules enable and check them.
  Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [this](wxRibbonButtonBarEvent& event) {
    // The button's tip goes before its command: a window the command holds up modal would
    // otherwise keep it drawn over the ribbon. Hovering a button sets a tip again.
    if (wxRibbonButtonBar* buttons = event.GetBar()) buttons->UnsetToolTip();
    if (const int command = platform::DesignedIdFromWx(event.GetId())) rules_.send(static_cast<platform::UINT>(command));
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    // The two entries of the customize menu are handled here, ahead of the mapping, as their ids
    // are wx's own and not commands.
    if (event.GetId() == kShowBelowId) {
      quickAccess_.onTop = !quickAccess_.onTop;
      BuildQuickAccessRow();
    } else if (event.GetId() == kMinimizeId) {
      SetMinimized(!quickAccess_.minimized);
    } else if (const int command = platform::DesignedIdFromWx(event.GetId())) {
      rules_.send(static_cast<platform::UINT>(command));
    }
  });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    const int command = platform::DesignedIdFromWx(event.GetId());
    // Skipping leaves ids that are no commands to other handlers; the rules are asked about our
    // own commands only.
    if (command == 0) return event.Skip();
    const auto id = static_cast<platform::UINT>(command);
    event.Enable(rules_.isEnabled(id));
    if (rules_.isCheckable(id)) event.Check(rules_.isChecked(id));
  });
  Bind(wxEVT_RIBBONBAR_TOGGLED, [this](wxRibbonBarEvent&) {
    // Read back from the bar, which has already changed, so the stored flag cannot drift from what
    // is shown.
    quickAccess_.minimized = !bar_->ArePanelsShown();
    Arrange();
  });
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPastBar(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the default handling lay out the children. The repaint follows because the strip
    // painted by PaintPastBar depends on the window's width.
    event.Skip();
    Refresh();
  });
}

// The bar ends where the buttons of its tab row begin: from there to the window's edge the
// strip is painted as the bar's own tab row and page, so the ribbon spans the window.
void CCustRibbon::PaintPastBar() {
  // Created before any early return: a paint handler must make its paint DC even when it draws
  // nothing.
  wxPaintDC dc(this);
  wxRibbonArtProvider* art = bar_ != nullptr ? bar_->GetArtProvider() : nullptr;
  if (art == nullptr) return;
  const wxRect bar = bar_->GetRect();
  // GetRight is the last column inside the bar. A bar at x 100 and 500 wide ends at 599, so the
  // strip starts at 600 and is 200 wide in an 800-wide window.
  const int left = bar.GetRight() + 1;
  const int width = GetClientSize().x - left;
  if (width <= 0) return;
  // A minimized bar can be no taller than its tab row; the page background is then left out.
  const int tabRow = std::min(bar_->TabRowHeight(), bar.height);
  art->DrawTabCtrlBackground(dc, this, wxRect(left, bar.y, width, tabRow));
  if (bar.height > tabRow) art->DrawPageBackground(dc, this, wxRect(left, bar.y + tabRow, width, bar.height - tabRow));
}

// Defaulted here, where RibbonKeyTips is a complete type that the owning pointer can delete.
CCustRibbon::~CCustRibbon() = default;

wxRibbonBar* CCustRibbon::Bar() const { return bar_; }

// The label on a ribbon button wins over the one in the frame's table. Entries inside drop-down
// menus are not searched, and a command found in neither place gives an empty string.
std::string CCustRibbon::LabelOf(platform::UINT command) const {
  for (const RibbonCategory& category : content_.categories)
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonButton& button : panel.buttons)
        if (button.command == command) return button.label;
  const FrameCommand* row = FindFrameCommand(command);
  return row != nullptr ? row->label : std::string();
}

// Calls itself for submenus. A picture size of 0 means no pictures at any depth; with any other
// size the submenus get small ones.
std::unique_ptr<wxMenu> CCustRibbon::MakeMenu(const std::vector<RibbonMenuEntry>& entries, int pictureSize) {
  auto menu = std::make_unique<wxMenu>();
  for (const RibbonMenuEntry& entry : entries) {
    // An entry with neither command nor submenu stands for a separator; PressButton adds such an
    // entry on purpose.
    if (entry.submenu.empty() && entry.command == 0) {
      menu->AppendSeparator();
      continue;
    }
    // Released because the menu item takes the submenu over, and Append then gives the item to the
    // menu. The returned pointer thus owns the whole tree.
    wxMenu* submenu = entry.submenu.empty() ? nullptr
                                            : MakeMenu(entry.submenu, pictureSize != 0 ? kSmallPicture : 0).release();
    const bool checkable = submenu == nullptr && rules_.isCheckable(entry.command);
    auto* item = new wxMenuItem(menu.get(), submenu != nullptr ? wxID_ANY : WxId(entry.command),
                                wxString::FromUTF8(entry.label), wxEmptyString,
                                checkable ? wxITEM_CHECK : wxITEM_NORMAL, submenu);
    // Check marks take the picture's place in a menu.
    if (pictureSize != 0 && !checkable)
      item->SetBitmap(CommandPicture(CommandIconName(entry.command), pictureSize, kCategoryColours[0]));
    menu->Append(item);
  }
  return menu;
}

void CCustRibbon::BuildRibbon() {
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* application = new wxButton(this, wxID_ANY, "Harrowgleam", wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "application button");
  application->SetToolTip(wxString::FromUTF8(content_.applicationButtonTip));
  application->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowApplicationMenu(); });
  applicationButton_ = application;
  middle->Add(application, 0, wxALIGN_TOP | wxALL, 2);

  bar_ = new TabbedRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS |
                             wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS | wxRIBBON_BAR_SHOW_TOGGLE_BUTTON);
  std::size_t categoryIndex = 0;
  for (const RibbonCategory& category : content_.categories) {
    const wxColour colour = kCategoryColours[categoryIndex++ % std::size(kCategoryColours)];
    auto* page = new wxRibbonPage(bar_, wxID_ANY, wxString::FromUTF8(category.label));
    // One list per category, in the order of the pages, so the index of a tab also finds its
    // buttons in CategoryKeyTips.
    std::vector<PlacedButton>& placed = placed_.emplace_back();
    for (const RibbonPanel& panelContent : category.panels) {
      auto* panel = new wxRibbonPanel(page, wxID_ANY, wxString::FromUTF8(panelContent.label), wxNullBitmap,
                                      wxDefaultPosition, wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE);
      auto* buttons = new wxRibbonButtonBar(panel);
      for (const RibbonButton& button : panelContent.buttons) {
        const wxBitmap large = CommandPicture(button.icon, kLargePicture, colour);
        const wxBitmap small = CommandPicture(button.icon, kSmallPicture, colour);
        const wxString label = wxString::FromUTF8(button.label);
        const wxString tip = wxString::FromUTF8(button.tip.empty() ? button.label : button.tip);
        // A button without a command still needs an id of its own, as its drop-down handler is
        // bound to that id and GetItemRect looks it up.
        const int id = button.command != 0 ? WxId(button.command) : wxWindow::NewControlId();
        // The checkable rule is asked last, so a drop-down or split button keeps its arrow even
        // when its command can be checked.
        wxRibbonButtonKind kind = wxRIBBON_BUTTON_NORMAL;
        if (button.kind == RibbonButtonKind::DropDown) kind = wxRIBBON_BUTTON_DROPDOWN;
        else if (button.kind == RibbonButtonKind::Split) kind = wxRIBBON_BUTTON_HYBRID;
        else if (rules_.isCheckable(button.command)) kind = wxRIBBON_BUTTON_TOGGLE;
        buttons->AddButton(id, label, large, small, wxNullBitmap, wxNullBitmap, kind, tip);
        // The address points into content_, so the categories must not be changed or reloaded
        // while these buttons exist.
        placed.push_back({&button, buttons, id});
        if (button.menu.empty()) continue;
        const std::vector<RibbonMenuEntry> entries = button.menu;
        buttons->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, [this, entries](wxRibbonButtonBarEvent& event) {
          // Built anew for every click, so check kinds follow the rules of the moment, and kept
          // until the popup has closed.
          std::unique_ptr<wxMenu> menu = MakeMenu(entries);
          event.PopupMenu(menu.get());
        }, id);
      }
    }
  }
  // Lays out pages, panels and buttons, and so has to come after they have all been added.
  bar_->Realize();
  middle->Add(bar_, 1, wxEXPAND);

  auto* right = new wxBoxSizer(wxHORIZONTAL);
  for (const RibbonButton& button : content_.tabRowButtons) {
    auto* control = new wxButton(this, WxId(button.command), wxString::FromUTF8(button.label), wxDefaultPosition,
                                 wxDefaultSize, wxBU_EXACTFIT);
    control->SetToolTip(wxString::FromUTF8(button.label));
    control->Bind(wxEVT_BUTTON, [this, command = button.command](wxCommandEvent&) { rules_.send(command); });
    right->Add(control, 0, wxLEFT, 2);
    // Kept in the order of content_.tabRowButtons, since the key tips pair the two lists by index.
    tabRowControls_.push_back(control);
  }
  middle->Add(right, 0, wxALIGN_TOP | wxALL, 2);
  sizer_->Add(middle, 0, wxEXPAND);
  if (quickAccess_.minimized) bar_->ShowPanels(false);
}

void CCustRibbon::BuildQuickAccessRow() {
  if (quickAccessRow_ != nullptr) {
    // Detach only takes the row out of the layout; Destroy then deletes the panel with its
    // buttons, which is why the list of button pointers is cleared below.
    sizer_->Detach(quickAccessRow_);
    quickAccessRow_->Destroy();
  }
  quickAccessRow_ = new wxPanel(this, wxID_ANY);
  quickAccessButtons_.clear();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const platform::UINT command : quickAccess_.shown) {
    const std::string label = LabelOf(command);
    auto* button = new wxBitmapButton(quickAccessRow_, WxId(command),
                                      CommandPicture(CommandIconName(command), kSmallPicture, kCategoryColours[0]),
                                      wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(wxString::FromUTF8(label));
    button->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { rules_.send(command); });
    row->Add(button, 0, wxALL, 1);
    quickAccessButtons_.push_back(button);
  }
  auto* customize = new wxBitmapButton(quickAccessRow_, wxID_ANY,
                                       wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_BUTTON, wxSize(kSmallPicture, kSmallPicture)),
                                       wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  customize->SetToolTip("Customize Quick Access Toolbar");
  customize->Bind(wxEVT_BUTTON, [this, customize](wxCommandEvent&) { ShowQuickAccessMenu(customize); });
  row->Add(customize, 0, wxALL, 1);
  // The customize button must stay last: FirstRowKeyTips knows it by its index being equal to the
  // number of commands shown.
  quickAccessButtons_.push_back(customize);
  quickAccessRow_->SetSizer(row);
  // Position 0 is above the ribbon; adding at the end puts the row below it.
  if (quickAccess_.onTop) sizer_->Insert(0, quickAccessRow_, 0, wxEXPAND);
  else sizer_->Add(quickAccessRow_, 0, wxEXPAND);
  Arrange();
}

void CCustRibbon::ShowQuickAccessMenu(wxWindow* anchor) {
  // Commands shown but not on the offered list are added, or the user would have no entry with
  // which to hide them.
  std::vector<platform::UINT> offered = QuickAccessOffered();
  for (const platform::UINT command : quickAccess_.shown)
    if (std::find(offered.begin(), offered.end(), command) == offered.end()) offered.push_back(command);
  wxMenu menu;
  // Checked entries are shown; choosing one shows or hides it.
  for (const platform::UINT command : offered) {
    const int id = wxWindow::NewControlId();
    wxMenuItem* item = menu.AppendCheckItem(id, wxString::FromUTF8(LabelOf(command)));
    item->Check(std::find(quickAccess_.shown.begin(), quickAccess_.shown.end(), command) != quickAccess_.shown.end());
    // Bound to this menu and a fresh id, so the choice is handled here and does not reach the
    // panel's menu handler. The two entries below have no handler here and do travel up to it.
    menu.Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { ToggleQuickAccessCommand(command); }, id);
  }
  menu.AppendSeparator();
  menu.Append(kShowBelowId, quickAccess_.onTop ? "Show Below the Ribbon" : "Show Above the Ribbon");
  menu.AppendCheckItem(kMinimizeId, "Minimize the Ribbon")->Check(quickAccess_.minimized);
  anchor->PopupMenu(&menu, 0, anchor->GetSize().GetHeight());
}

void CCustRibbon::ToggleQuickAccessCommand(platform::UINT command) {
  auto& shown = quickAccess_.shown;
  const auto found = std::find(shown.begin(), shown.end(), command);
  if (found != shown.end()) shown.erase(found);
  else shown.push_back(command);
  // Rebuilding destroys the button this menu was opened from, so it waits until the event has been
  // dealt with. A command shown again goes to the end of the row.
  CallAfter([this] { BuildQuickAccessRow(); });
}

void CCustRibbon::SetMinimized(bool minimized) {
  quickAccess_.minimized = minimized;
  bar_->ShowPanels(!minimized);
  Arrange();
}

void CCustRibbon::Arrange() {
  // The order matters: the bar settles its own size first, the layout uses that, and the resulting
  // minimum is what the parent sees when the optional relayout callback runs.
  bar_->Realize();
  Layout();
  SetMinSize(GetSizer()->GetMinSize());
  if (rules_.relayout) rules_.relayout();
}

void CCustRibbon::ShowApplicationMenu() {
  // Small pictures: with large ones the menu's forty entries outgrow the screen and scroll.
  std::unique_ptr<wxMenu> menu = MakeMenu(content_.applicationMenu, kSmallPicture);
  platform::ShowMenuPictures(*menu);
  applicationButton_->PopupMenu(menu.get(), 0, applicationButton_->GetSize().GetHeight());
}

// Each target carries a function that returns further targets: a tab returns those of its
// category, the others return none. The order is application button, tabs, tab-row buttons,
// quick-access buttons.
std::vector<KeyTipTarget> CCustRibbon::FirstRowKeyTips() {
  std::vector<KeyTipTarget> row;
  const auto below = [](wxWindow* window) { return wxRect(wxPoint(0, 0), window->GetSize()); };
  // Commands and menus run once the key has been dealt with.
  row.push_back({content_.applicationKeyTip, applicationButton_, below(applicationButton_), [this] {
                   CallAfter([this] { ShowApplicationMenu(); });
                   return std::vector<KeyTipTarget>{};
                 }});
  for (std::size_t index = 0; index < content_.categories.size(); ++index) {
    row.push_back({content_.categories[index].keyTip, bar_, bar_->TabRect(index), [this, index] {
                     // The panels are opened before CategoryKeyTips reads the button rectangles.
                     // This clears the stored flag too, so the ribbon stays open afterwards.
                     if (quickAccess_.minimized) SetMinimized(false);
                     bar_->SetActivePage(index);
                     return CategoryKeyTips(index);
                   }});
  }
  for (std::size_t index = 0; index < content_.tabRowButtons.size() && index < tabRowControls_.size(); ++index) {
    wxWindow* control = tabRowControls_[index];
    row.push_back({content_.tabRowButtons[index].keyTip, control, below(control),
                   [this, command = content_.tabRowButtons[index].command] {
                     CallAfter([this, command] { rules_.send(command); });
                     return std::vector<KeyTipTarget>{};
                   }});
  }
  for (std::size_t index = 0; index < quickAccessButtons_.size(); ++index) {
    wxWindow* button = quickAccessButtons_[index];
    // With three commands shown, indexes 0 to 2 are commands and 3 is the customize button.
    const bool customize = index == quickAccess_.shown.size();
    row.push_back({QuickAccessKeyTip(index), button, below(button), [this, button, customize, index] {
                     if (customize) {
                       CallAfter([this, button] { ShowQuickAccessMenu(button); });
                     } else {
                       const platform::UINT command = quickAccess_.shown[index];
                       if (rules_.isEnabled(command)) CallAfter([this, command] { rules_.send(command); });
                     }
                     return std::vector<KeyTipTarget>{};
                   }});
  }
  return row;
}

std::vector<KeyTipTarget> CCustRibbon::CategoryKeyTips(std::size_t category) {
  std::vector<KeyTipTarget> row;
  for (const PlacedButton& placed : placed_[category]) {
    // For a small button at y 50 and 20 high, the rectangle moves to y 40, so its foot lies at 60,
    // halfway down the button. Its width becomes 20 as well, which centres the tip near the
    // picture at the left.
    wxRect at = placed.buttons->GetItemRect(placed.id);
    // A small button's tip stands on the middle of its picture, leaving its label to be read
    // (tips stand centred on the foot of their rectangle).
    if (at.height < kLargePicture) at = wxRect(at.x, at.y - at.height / 2, at.height, at.height);
    row.push_back({placed.button->keyTip, placed.buttons, at, [this, placed] {
                     PressButton(*placed.button, *placed.buttons, placed.id);
                     return std::vector<KeyTipTarget>{};
                   }});
  }
  return row;
}

void CCustRibbon::PressButton(const RibbonButton& button, wxRibbonButtonBar& buttons, int id) {
  // A key can reach a disabled button, so the rule is asked here. A pure drop-down has command 0
  // and opens regardless.
  if (button.command != 0 && !rules_.isEnabled(button.command)) return;
  if (button.kind == RibbonButtonKind::Plain) {
    CallAfter([this, command = button.command] { rules_.send(command); });
    return;
  }
  // A split button's own command heads its menu, as a key reaches only one part of it.
  std::vector<RibbonMenuEntry> entries;
  if (button.kind == RibbonButtonKind::Split) {
    entries.push_back({button.command, button.label, {}});
    // An empty entry, which MakeMenu turns into a separator between the button's own command and
    // its menu.
    entries.push_back({});
  }
  entries.insert(entries.end(), button.menu.begin(), button.menu.end());
  // The menu opens in a later event, by which time the button bar may be gone; the weak reference
  // then turns null and nothing is opened.
  wxWeakRef<wxRibbonButtonBar> anchor(&buttons);
  CallAfter([this, entries, anchor, id] {
    if (!anchor) return;
    std::unique_ptr<wxMenu> menu = MakeMenu(entries);
    anchor->PopupMenu(menu.get(), anchor->GetItemRect(id).GetBottomLeft());
  });
}

void CCustRibbon::ApplyLook(int lookId) {
  const ApplicationLookStyle style = LookStyleOf(lookId);
  // The cast gives both branches one pointer type, which the conditional expression needs.
  wxRibbonArtProvider* art = style.art == RibbonArt::Flat ? static_cast<wxRibbonArtProvider*>(new wxRibbonAUIArtProvider)
                                                          : new wxRibbonMSWArtProvider;
  // Each colour is packed with red in the high byte: 0x3366CC is taken apart into 51, 102 and 204.
  if (style.customColours)
    art->SetColourScheme(wxColour((style.primary >> 16) & 0xFF, (style.primary >> 8) & 0xFF, style.primary & 0xFF),
                         wxColour((style.secondary >> 16) & 0xFF, (style.secondary >> 8) & 0xFF, style.secondary & 0xFF),
                         wxColour((style.tertiary >> 16) & 0xFF, (style.tertiary >> 8) & 0xFF, style.tertiary & 0xFF));
  // The bar takes ownership of the provider and drops the former one. Another provider can measure
  // tabs and buttons differently, hence the new arrangement; the repaint renews the strip beside
  // the bar.
  bar_->SetArtProvider(art);
  Arrange();
  Refresh();
}

// The namespace picks the free function that stores the state; the bare name would find this
// method.
void CCustRibbon::SaveQuickAccessState() const { harrowg9::SaveQuickAccessState(quickAccess_); }

}  // namespace harrowg9
