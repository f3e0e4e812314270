#pragma once
// Windows for the sheets that run without a display: the run is a script of presses, and every
// page operation the sheet calls is written to one journal.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/my_sheet.h"
#include "controls/tree_prop_sheet.h"

namespace harrowg9 {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  // The lines since the last call.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class ScriptedView : public PageView {
 public:
  ScriptedView(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Load() override { journal_.Add(name_ + " load"); }
  void Save() override { journal_.Add(name_ + " save"); }

 private:
  Journal& journal_;
  std::string name_;
};

// Runs start(), then the script, and answers what EndDialog was given (0 when nothing ended it).
template <class Base, class Page>
class ScriptedSheetWindow : public Base {
 public:
  ScriptedSheetWindow(Journal& journal, std::function<void()> script) : journal_(journal), script_(std::move(script)) {}

  int RunModal(const std::function<bool()>& start) override {
    if (!start()) return -1;
    if (script_) script_();
    return result_;
  }
  PageView* CreatePageView(Page& page) override {
    views_.push_back(std::make_unique<ScriptedView>(journal_, NameOf(page)));
    return views_.back().get();
  }
  void DestroyPageView(Page&) override {}
  void EndDialog(int result) override { result_ = result; }

 protected:
  static std::string NameOf(Page& page) { return std::to_string(page.TemplateId()); }

  Journal& journal_;

 private:
  std::function<void()> script_;
  std::vector<std::unique_ptr<ScriptedView>> views_;
  int result_ = 0;
};

class ScriptedWizardWindow : public ScriptedSheetWindow<WizardWindow, CMyPage> {
 public:
  using ScriptedSheetWindow::ScriptedSheetWindow;
  void ShowPage(CMyPage& page) override { journal_.Add("show " + NameOf(page)); }
  void UpdateButtons() override {}
};

// A frame that writes the messages it is given to the journal, and, while it shows its caption
// bar, the captions with whether it kept an icon for them.
class JournalFrame : public CPropPageFrameDefault {
 public:
  explicit JournalFrame(Journal& journal) : journal_(journal) {}
  void SetMessageText(const std::string& text) override {
    journal_.Add("message " + text);
    CPropPageFrameDefault::SetMessageText(text);
  }
  void SetCaptionText(const std::string& text, platform::HICON icon = nullptr) override {
    CPropPageFrameDefault::SetCaptionText(text, icon);
    if (GetShowCaptionBar()) journal_.Add("caption " + text + (CaptionImages() ? " with icon" : ""));
  }

 private:
  Journal& journal_;
};

class ScriptedTreeSheetWindow : public ScriptedSheetWindow<TreeSheetWindow, TreeSheetPage> {
 public:
  ScriptedTreeSheetWindow(Journal& journal, std::function<void()> script)
      : ScriptedSheetWindow(journal, std::move(script)), frame_(journal) {}
  CPropPageFrame& Frame() override { return frame_; }
  void ShowPage(TreeSheetPage* page) override { journal_.Add(page ? "show " + NameOf(*page) : "show none"); }
  void PagesChanged() override {}
  void SelectTreeNode(int) override {}

 private:
  JournalFrame frame_;
};

// Installs the scripted window of a sheet class for one test and puts the old factory back.
template <class Sheet, class Window>
class ScopedScriptedWindows {
 public:
  ScopedScriptedWindows(Journal& journal, std::function<void(Sheet&)> script)
      : previous_(Sheet::SetWindowFactory([&journal, script](Sheet& sheet) {
          return std::make_unique<Window>(journal, [&sheet, script] { script(sheet); });
        })) {}
  ~ScopedScriptedWindows() { Sheet::SetWindowFactory(std::move(previous_)); }

 private:
  typename Sheet::WindowFactory previous_;
};

}  // namespace harrowg9
