#pragma once
// "Define Area Size" answered by the test: the size it sets, or Cancel. The other picture
// dialogs are refused.
#include <functional>
#include <string>
#include <vector>

#include "lanvik32/image/picture_dialogs.h"

namespace lanvik32 {

class AreaAnswers : public PictureDialogs {
 public:
  std::string width = "300", height = "150";
  bool cancel = false;
  bool AskAreaSize(std::string& w, std::string& h) override {
    w = width;
    h = height;
    return !cancel;
  }
  bool AskFrameNumber(const std::function<bool(const std::string&)>&) override { return false; }
  bool ChooseSize(const std::vector<std::string>&, int&) override { return false; }
  int ConfirmReplace(const ReplaceQuestion&) override { return kReplaceNo; }
};

}  // namespace lanvik32
