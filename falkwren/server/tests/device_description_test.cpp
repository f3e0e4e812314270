/*
 * Checks the pure text and classification helpers behind the dialogs, with no recorder present.
 */
#include <gtest/gtest.h>

#include "falkwren/server/device_description.h"
#include "falkwren/server/erase_operation.h"
#include "platform/disc/media_types.h"

namespace falkwren {
namespace {

TEST(DiscStateTextTest, OneLinePerStateInTheDialogsOrder) {
  struct Case {
    platform::DWORD status;
    const char* text;
  };
  // Between them the cases show both wordings of the session line and of the finalized line. The
  // blank, damaged, protected and unsupported lines have no opposite wording and are simply left
  // out when they do not apply.
  for (const Case& c : {
           Case{0x6, "Disc is blank.\nIt supports multiple sessions.\nDisc isn't finalized.\n"},
           Case{0x4000, "It doesn't support multiple sessions.\nDisc is finalized.\n"},
           Case{0xE404, "It supports multiple sessions.\nDisc is finalized.\nDisc is damaged.\nDisc is wrtie protected.\n"
                              "Disc isn't supported.\n"},
       })
    EXPECT_EQ(DiscStateText(c.status), c.text) << std::hex << c.status;
}

// The erase dialogs offer the rewritable types with a class of their own; the RAM types are
// counted by the burn dialog only.
TEST(EraseDialogMediaTest, RewritableTypesOnly) {
  using namespace platform;
  for (const UINT type : {kMediaCdRw, kMediaDvdPlusRw, kMediaDvdDashRw, kMediaDvdPlusRwDualLayer, kMediaBdRe})
    EXPECT_TRUE(IsErasableByEraseDialogs(type)) << type;
  for (const UINT type : {kMediaUnknown, kMediaCdR, kMediaDvdRam, kMediaDvdPlusR, kMediaHdDvdRam, kMediaBdR})
    EXPECT_FALSE(IsErasableByEraseDialogs(type)) << type;
}

TEST(EraseOperationTest, NoRecorderFailsWithTheDialogsText) {
  // A window handle of 0 is enough, because a null device returns before any progress is sent.
  const EraseOutcome outcome = EraseRecorderDisc(nullptr, false, 0);
  EXPECT_EQ(outcome.result, platform::E_FAIL);
  // A failure text replaces the whole report, so index 4 does not appear. The default outcome on
  // the next line has no failure text and therefore reads as success.
  EXPECT_EQ(EraseReportText(outcome, 4), "Erase failed - GetDiscRecorder failed");
  EXPECT_EQ(EraseReportText({}, 0), "Erase succeeded for drive index 0");
}

}  // namespace
}  // namespace falkwren
