#pragma once
// The designed task dialog's controls, each a child window whose client area is a drawing
// surface painted through window contexts: coloured texts, icon holders, push buttons, check
// boxes and radio buttons on the dialog's colours, and command links with hot tracking. Fonts,
// icons and the keyboard-cue state belong to the dialog and outlive the controls. Main thread.
#include <wx/window.h>

#include <functional>
#include <string>

#include "platform/draw/gdi_types.h"

namespace harrowg9 {

// Fills a rectangle with a solid colour.
void FillSolid(platform::HDC dc, const platform::RECT& rect, platform::COLORREF color);

// What the dialog shares with its controls.
struct TaskDialogPaintShared {
  platform::HFONT messageFont = nullptr;
  platform::HFONT largeFont = nullptr;
  bool showAccelerators = false;  // Alt was pressed: '&' prefixes are underlined
  bool showFocus = false;         // the keyboard was used: the focus rectangle shows
  std::function<void(int designedId)> clicked;
};

class TaskDialogControl : public wxWindow {
 public:
  TaskDialogControl(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                    bool focusable);

  int DesignedId() const { return designedId_; }
  platform::HWND Handle() const;
  void Repaint();
  bool AcceptsFocus() const override { return focusable_ && IsEnabled(); }
  bool AcceptsFocusFromKeyboard() const override { return AcceptsFocus(); }
  // Acts as a click would.
  virtual void Click();

 protected:
  virtual void Paint(platform::HDC dc, const platform::RECT& client) = 0;
  // DT_HIDEPREFIX unless accelerators are shown.
  platform::UINT PrefixFormat() const;
  void DrawFocusRectangle(platform::HDC dc, const platform::RECT& rect) const;

  TaskDialogPaintShared& shared_;
  bool hot_ = false;
  bool pressed_ = false;

 private:
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);

  int designedId_;
  bool focusable_;
};

class CXTaskDialogStatic : public TaskDialogControl {
 public:
  CXTaskDialogStatic(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                     std::string text, platform::HFONT font, platform::COLORREF textColor,
                     platform::COLORREF background);
  void SetText(std::string text);
  const std::string& Text() const { return text_; }

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

  std::string text_;
  platform::HFONT font_;
  platform::COLORREF textColor_;
  platform::COLORREF background_;
};

// A text with "<A HREF=...>...</A>" links: the link words in link colour, a click on one hands
// its target to `linkClicked` as written.
class CXTaskDialogLinkStatic : public CXTaskDialogStatic {
 public:
  CXTaskDialogLinkStatic(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                         std::string text, platform::COLORREF textColor, platform::COLORREF background,
                         std::function<void(const std::string& target)> linkClicked);

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

 private:
  struct Word {
    std::string text;
    int link = -1;  // index into targets_
    platform::RECT box;
  };
  void Split();
  void OnClick(wxMouseEvent& event);

  std::vector<Word> words_;
  std::vector<std::string> targets_;
  std::function<void(const std::string&)> linkClicked_;
};

class CXTaskDialogIconStatic : public TaskDialogControl {
 public:
  // icon: owned by the dialog, read at each paint.
  CXTaskDialogIconStatic(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                         const platform::HICON* icon, bool large, platform::COLORREF background);

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

 private:
  const platform::HICON* icon_;
  bool large_;
  platform::COLORREF background_;
};

// A smooth progress bar: a frame filled to the position within the range.
class TaskDialogProgressBar : public TaskDialogControl {
 public:
  TaskDialogProgressBar(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared);
  void SetRange(int low, int high);
  void SetPosition(int position);
  int Position() const { return position_; }

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

 private:
  int low_ = 0, high_ = 100, position_ = 0;
};

class CXTaskDialogButton : public TaskDialogControl {
 public:
  enum class Kind { Push, CheckBox, Radio };
  CXTaskDialogButton(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                     Kind kind, std::string text, platform::COLORREF background);

  Kind ButtonKind() const { return kind_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void SetDefault(bool isDefault);
  void SetText(std::string text);
  void Click() override;

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

 private:
  Kind kind_;
  std::string text_;
  platform::COLORREF background_;
  bool checked_ = false;
  bool default_ = false;
};

class CXTaskDialogCommandLink : public TaskDialogControl {
 public:
  CXTaskDialogCommandLink(wxWindow* parent, int designedId, const platform::RECT& rect, TaskDialogPaintShared& shared,
                          std::string text);
  ~CXTaskDialogCommandLink() override;

  // The icons stay the dialog's; false when a pen could not be made.
  bool Init(platform::HICON shield, platform::HICON arrow, platform::HICON hotArrow);
  // The picture left of the text (none: null).
  void SetImage(platform::HICON image);
  platform::HICON Image() const { return image_; }
  bool Hot() const { return hot_; }

 protected:
  void Paint(platform::HDC dc, const platform::RECT& client) override;

 private:
  void DeletePens();
  void OnEnter(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);

  std::string text_;
  platform::HICON shield_ = nullptr, arrow_ = nullptr, hotArrow_ = nullptr, image_ = nullptr;
  platform::HPEN focusPen_ = nullptr, normalPen_ = nullptr, hotPen_ = nullptr;
};

}  // namespace harrowg9
