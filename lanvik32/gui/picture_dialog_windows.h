#pragma once
// The library's picture questions on a display: "Define Area Size", "Enter Frame", "Select Size"
// and "Confirm File Replace", each modal over the settings block's owner window, held in the
// block's ActiveDialog while open. Any thread: the windows run on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "lanvik32/image/picture_dialogs.h"

namespace lanvik32 {

class PictureDialogWindows : public PictureDialogs {
 public:
  bool AskAreaSize(std::string& width, std::string& height) override;
  bool AskFrameNumber(const std::function<bool(const std::string&)>& accept) override;
  bool ChooseSize(const std::vector<std::string>& lines, int& chosen) override;
  int ConfirmReplace(const ReplaceQuestion& question) override;
};

}  // namespace lanvik32
