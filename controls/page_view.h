#pragma once
// The window side of a sheet's page as the sheet sees it: the page's controls, made when the
// page is first shown. The page's members stay the truth; the view moves values between them
// and its controls.
namespace harrowg9 {

class PageView {
 public:
  virtual ~PageView() = default;
  // The members into the controls.
  virtual void Load() = 0;
  // The controls into the members.
  virtual void Save() = 0;
};

}  // namespace harrowg9
