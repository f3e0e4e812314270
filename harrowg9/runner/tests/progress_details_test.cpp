// The detail list of a progress window: ShowDetail follows the choice kept in the profile, and
// the "Details" button turns the list on and off and keeps that choice for the next runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/headless_progress_display.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/registry.h"

namespace harrowg9 {

namespace {

// The terminal line, noting each time the list is shown or hidden.
class DetailsDisplay : public HeadlessProgressDisplay {
 public:
  DetailsDisplay(const ProgressDisplaySetup& setup, std::shared_ptr<std::string> changes)
      : HeadlessProgressDisplay(setup, -1), changes_(std::move(changes)) {}
  void ExpandDetails() override { *changes_ += "+"; }
  void CollapseDetails() override { *changes_ += "-"; }

 private:
  std::shared_ptr<std::string> changes_;
};

class ProgressDetailsTest : public testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    SetProgressDisplayFactory([changes = changes_](const ProgressDisplaySetup& setup) {
      return std::make_unique<DetailsDisplay>(setup, changes);
    });
  }
  void TearDown() override {
    SetProgressDisplayFactory({});
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
  }
  static std::shared_ptr<CDoubleProgress> NewProgress() {
    auto progress = std::make_shared<CDoubleProgress>();
    EXPECT_EQ(progress->Create(), platform::TRUE);
    return progress;
  }

  std::shared_ptr<std::string> changes_ = std::make_shared<std::string>();
};

}  // namespace

TEST_F(ProgressDetailsTest, DetailsButtonTurnsTheListOverAndKeepsTheChoice) {
  enum Step { Want, DontWant, Button };
  const struct {
    Step step;
    const char* changes;  // what the window did
    int kept;             // "Progress"/"Detail" afterwards; -1 not written
  } steps[] = {
      {Want, "+", -1},       // nothing kept: the list shows
      {Button, "-", 0},      // the user hides it
      {Want, "", 0},         // as the user left it: nothing to do
      {Button, "+", 1},      // and shows it again
      {DontWant, "-", 1},    // a run that wants none hides it, the choice stays
      {Button, "-", 0},      // counted as shown: the button hides it for good
  };
  const std::shared_ptr<CDoubleProgress> progress = NewProgress();
  for (const auto& each : steps) {
    changes_->clear();
    if (each.step == Button) {
      progress->OnDetails();
    } else {
      progress->ShowDetail(each.step == Want ? 1 : 0);
    }
    EXPECT_EQ(*changes_, each.changes) << &each - steps;
    EXPECT_EQ(static_cast<int>(platform::GetProfileInt("Progress", "Detail", -1)), each.kept) << &each - steps;
  }

  // The next run's window starts as the user left the last one.
  changes_->clear();
  NewProgress()->ShowDetail(1);
  EXPECT_EQ(*changes_, "");
}

}  // namespace harrowg9
