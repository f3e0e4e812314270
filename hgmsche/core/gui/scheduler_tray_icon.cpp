/*
 * Shows the scheduler's icon through one of two desktop mechanisms and can switch between them
 * during a run. DesktopTrayIcon owns both, forwards calls to the current one and, when a watcher
 * comes or goes, carries a shown icon across. In both implementations Modify does the work and Add
 * merely calls it. Their shown_ holds the icon's number, with 0 for none, so 0 can never be an
 * icon. Menu choices come back as wx ids and are turned into designed command ids before the
 * handler sees them.
 */
#include "hgmsche/core/gui/scheduler_tray_icon.h"

#include <wx/dcmemory.h>
#include <wx/taskbar.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/gui/status_item/status_notifier_item.h"
#include "platform/gui/status_item/status_notifier_watcher.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kTrayTitleString = 57344;  // "Harrowgleam Scheduler": the tooltip
constexpr int kIconSize = 22;
constexpr int kAddTries = 3;

// A clock face: green while the scheduler runs, grey while it is paused.
wxIcon DrawTrayIcon(int icon) {
  wxBitmap bitmap(kIconSize, kIconSize);
  {
    // The inner block ends the context, which releases the bitmap before the mask and the icon are
    // made from it.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(40, 40, 40), 2));
    dc.SetBrush(wxBrush(icon == kRunningTrayIcon ? wxColour(60, 170, 80) : wxColour(160, 160, 160)));
    // At 22 pixels the centre is 11, 11 and the radius 9; one hand runs up to y 5, the other right
    // to x 15.
    dc.DrawCircle(kIconSize / 2, kIconSize / 2, kIconSize / 2 - 2);
    dc.DrawLine(kIconSize / 2, kIconSize / 2, kIconSize / 2, 5);
    dc.DrawLine(kIconSize / 2, kIconSize / 2, kIconSize - 7, kIconSize / 2);
  }
  // White becomes transparent, so the clock itself must not use it.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  wxIcon result;
  result.CopyFromBitmap(bitmap);
  return result;
}

// Holds the handlers by reference, so their owner must outlive it.
class WxTaskBarIcon : public wxTaskBarIcon {
 public:
  explicit WxTaskBarIcon(const TrayIconHandlers& handlers) : handlers_(handlers) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { handlers_.onCommand(CommandOf(event.GetId())); });
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { handlers_.onDoubleClick(); });
  }

 protected:
  // Called by wx for each popup, so the menu is built afresh; wx deletes it after use, hence the
  // release.
  wxMenu* CreatePopupMenu() override { return handlers_.makeMenu().release(); }

 private:
  const TrayIconHandlers& handlers_;
};

class WxTrayIcon : public TrayIcon {
 public:
  explicit WxTrayIcon(TrayIconHandlers handlers) : handlers_(std::move(handlers)), icon_(handlers_) {}
  ~WxTrayIcon() override { Delete(); }

  bool Add(int icon) override { return Modify(icon); }
  bool Modify(int icon) override {
    // On failure shown_ keeps its old value, so Shown and Icon still tell what was last accepted.
    if (!icon_.SetIcon(DrawTrayIcon(icon), wxString::FromUTF8(LoadResString(kTrayTitleString)))) return false;
    shown_ = icon;
    return true;
  }
  void Delete() override {
    if (shown_ != 0) icon_.RemoveIcon();
    shown_ = 0;
  }
  bool Shown() const override { return shown_ != 0; }
  int Icon() const override { return shown_; }

 private:
  // Declared before icon_, which refers to it: it is made first and destroyed last.
  TrayIconHandlers handlers_;
  WxTaskBarIcon icon_;
  int shown_ = 0;
};

// Unlike the wx icon, it hands over a finished menu with each Add or Modify. makeMenu must
// therefore be set, while onDoubleClick may be empty.
class StatusNotifierTrayIcon : public TrayIcon {
 public:
  explicit StatusNotifierTrayIcon(TrayIconHandlers handlers)
      : handlers_(std::move(handlers)),
        item_("harrowgleam-scheduler", LoadResString(kTrayTitleString),
              [this](int wxId) { handlers_.onCommand(CommandOf(wxId)); }, [this] {
                if (handlers_.onDoubleClick) handlers_.onDoubleClick();
              }) {}

  bool Add(int icon) override { return Modify(icon); }
  bool Modify(int icon) override {
    // A panel's click on the item shows the scheduler's window, as a double click does; its middle
    // click opens the main program.
    if (!item_.Show(TrayIconName(icon), *handlers_.makeMenu(), MenuId(ID_TRAY_OPEN_MAIN_PROGRAM))) return false;
    shown_ = icon;
    return true;
  }
  void Delete() override {
    item_.Remove();
    shown_ = 0;
  }
  bool Shown() const override { return shown_ != 0; }
  int Icon() const override { return shown_; }

 private:
  TrayIconHandlers handlers_;
  platform::StatusNotifierItem item_;
  int shown_ = 0;
};

// The StatusNotifierItem while a watcher owns its name on the session bus, else wx's icon. It
// moves between them as a panel's watcher comes and goes, so a panel that starts after the
// scheduler (or a bus that answers late) still gets the item.
class DesktopTrayIcon : public TrayIcon {
 public:
  // legacy_ gets a copy of the handlers before item_ takes the originals; the members' declaration
  // order ensures this.
  explicit DesktopTrayIcon(TrayIconHandlers handlers)
      : legacy_(MakeWxTrayIcon(handlers)),
        item_(MakeStatusNotifierTrayIcon(std::move(handlers))),
        onItem_(platform::StatusNotifierWatcherPresent()),
        watch_([this](bool present) { MoveTo(present); }) {
    if (!onItem_) LogLegacyTray();
  }

  bool Add(int icon) override { return Current().Add(icon); }
  bool Modify(int icon) override { return Current().Modify(icon); }
  void Delete() override { Current().Delete(); }
  bool Shown() const override { return Current().Shown(); }
  int Icon() const override { return Current().Icon(); }

 private:
  TrayIcon& Current() const { return onItem_ ? *item_ : *legacy_; }
  static void LogLegacyTray() {
    WriteLogLine("No StatusNotifierWatcher on the session bus: the tray icon is shown in the legacy tray");
  }
  void MoveTo(bool onItem) {
    // A repeated report of the same state must not take the icon down and put it up again.
    if (onItem == onItem_) return;
    // Read before the switch, since Current refers to the other icon afterwards. With 128 shown,
    // 128 is removed here and added there.
    const int icon = Current().Icon();
    Current().Delete();
    onItem_ = onItem;
    if (onItem_) {
      WriteLogLine("A StatusNotifierWatcher is on the session bus: the tray icon moves to its item");
    } else {
      LogLegacyTray();
    }
    // An icon that was hidden stays hidden after the move.
    if (icon != 0) TrayIconAdd(Current(), icon);
  }

  std::unique_ptr<TrayIcon> legacy_;
  std::unique_ptr<TrayIcon> item_;
  bool onItem_;
  // Declared last, so it is destroyed first and its callback cannot reach members that are already
  // gone.
  platform::StatusNotifierWatcherWatch watch_;
};

}  // namespace

// Icon 128 gives "harrowgleam-scheduler-128"; the installed theme icons must bear the same names.
std::string TrayIconName(int icon) { return "harrowgleam-scheduler-" + std::to_string(icon); }

std::unique_ptr<TrayIcon> MakeStatusNotifierTrayIcon(TrayIconHandlers handlers) {
  return std::make_unique<StatusNotifierTrayIcon>(std::move(handlers));
}

std::unique_ptr<TrayIcon> MakeTrayIcon(TrayIconHandlers handlers) {
  return std::make_unique<DesktopTrayIcon>(std::move(handlers));
}

std::unique_ptr<TrayIcon> MakeWxTrayIcon(TrayIconHandlers handlers) {
  return std::make_unique<WxTrayIcon>(std::move(handlers));
}

bool TrayIconAdd(TrayIcon& tray, int icon) {
  // The tries follow each other without a pause, and the first success ends them.
  for (int attempt = 0; attempt < kAddTries; ++attempt)
    if (tray.Add(icon)) return true;
  return false;
}

bool TrayIconModify(TrayIcon& tray, int icon) { return tray.Modify(icon); }

void TrayIconDelete(TrayIcon& tray) { tray.Delete(); }

}  // namespace hgmsche
