#pragma once
// Page windows: the controls of one page on a panel, made by the factory registered for the
// page's template id when a sheet first shows the page. The factory binds the controls to the
// page's members (PageView Load and Save). A page whose template has no factory shows an empty
// panel. Main thread.
#include <functional>
#include <memory>
#include <unordered_map>

#include <wx/window.h>

#include "controls/my_page.h"
#include "controls/page_view.h"
#include "controls/tree_sheet_page.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class PageWindow : public PageView {
 public:
  // The panel holding the page's controls, a child of the parent the factory was given; its
  // size is the page's size. The sheet destroys it; the PageWindow never does.
  virtual wxWindow* Window() = 0;
};

template <class Page>
class PageWindowTemplates {
 public:
  using Factory = std::function<std::unique_ptr<PageWindow>(wxWindow& parent, Page& page)>;

  // Replaces the factory of the template id.
  static void Register(platform::UINT templateId, Factory factory) { Factories()[templateId] = std::move(factory); }
  static std::unique_ptr<PageWindow> Create(wxWindow& parent, Page& page);

 private:
  static std::unordered_map<platform::UINT, Factory>& Factories() {
    static std::unordered_map<platform::UINT, Factory> factories;
    return factories;
  }
};

// The pages of the wizards and of the options sheets.
using WizardPageWindows = PageWindowTemplates<CMyPage>;
using OptionPageWindows = PageWindowTemplates<TreeSheetPage>;

// A page without controls of its own.
std::unique_ptr<PageWindow> MakeEmptyPageWindow(wxWindow& parent);

template <class Page>
std::unique_ptr<PageWindow> PageWindowTemplates<Page>::Create(wxWindow& parent, Page& page) {
  const auto found = Factories().find(page.TemplateId());
  if (found != Factories().end())
    if (std::unique_ptr<PageWindow> window = found->second(parent, page)) return window;
  return MakeEmptyPageWindow(parent);
}

}  // namespace harrowg9
