#pragma once
// A scripted user who swaps removable media: answers like the scripted prompter, and each
// request for a medium ("Please insert ...") first points the drive at the next stick's folder.
#include <string>
#include <vector>

#include "platform/base/drive_table.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9::test {

class StickChanger : public platform::ScriptedPrompter {
 public:
  StickChanger(char drive, std::vector<std::string> sticks) : drive_(drive), sticks_(std::move(sticks)) {}
  int MessageBox(const platform::MessageBoxRequest& request) override {
    if (request.text.find("Please insert") != std::string::npos && next_ < sticks_.size()) {
      const std::string stick = sticks_[next_++];
      platform::UpdateDrive(drive_, [&stick](platform::DriveEntry& entry) { entry.root = stick; });
    }
    return ScriptedPrompter::MessageBox(request);
  }

 private:
  char drive_;
  std::vector<std::string> sticks_;
  std::size_t next_ = 0;
};

}  // namespace harrowg9::test
