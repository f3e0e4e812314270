// A window host that knows nothing of the disc writer's windows: the server loads its window
// library the first time a dialog is wanted, and the dialog shows.
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include <atomic>
#include <thread>

#include "falkwren/tests/server_test_support.h"
#include "platform/disc/media_types.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/ui/message_box.h"

namespace {

bool WindowLibraryLoaded() {
  return hgtest::ReadFile("/proc/self/maps").find("falkwren_gui.so") != std::string::npos;
}

TEST(WindowLibraryLoadingTest, TheFirstDialogLoadsTheWindowsAndShows) {
  falkwren_test::RegisterServer();
  falkwren_test::DeclareRecorder('E', platform::kMediaCdR);
  BurnRequest request;
  request.operation = kBurnDeviceInformation;
  wxString title;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    title = dialog.GetTitle();
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  std::atomic<bool> done{false};
  std::thread worker([&] {
    falkwren_test::Execute(request);
    done = true;
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(title, "CD/DVD Drive and Disc (Microsoft CD/DVD Writer)");
  EXPECT_TRUE(WindowLibraryLoaded());
}

}  // namespace
