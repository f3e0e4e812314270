#pragma once
// The task list's column header. The first column (the status mark) keeps its width: near its
// divider the header takes no press and shows no sizing cursor. While a column is resized the
// list below is repainted, so its grid follows the divider; a double click sizes nothing.
#include <functional>
#include <string>
#include <vector>

#include <wx/headerctrl.h>

namespace hgmsche {

class CSchdHeader : public wxHeaderCtrl {
 public:
  // Within this distance of the first column's right edge the header ignores the mouse.
  static constexpr int kFixedDividerReach = 10;

  // `repaintList` redraws the list the header belongs to.
  CSchdHeader(wxWindow* parent, std::function<void()> repaintList);

  void AppendColumn(const std::string& title, int width);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

  bool NearFixedDivider(int x) const;

 protected:
  const wxHeaderColumn& GetColumn(unsigned int idx) const override;

 private:
  void OnResizing(wxHeaderCtrlEvent& event);

  std::vector<wxHeaderColumnSimple> columns_;
  std::function<void()> repaintList_;
};

}  // namespace hgmsche
