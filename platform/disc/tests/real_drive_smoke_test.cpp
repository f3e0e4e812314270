// This machine's own drives, only when asked for with HARROWGLEAM_SCAN_RECORDERS=1: each real
// recorder is listed with what it reports and its medium looked at. Nothing is written.
#include "platform/disc/recorder.h"
#include "platform/disc/recorders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

TEST(RealDriveSmoke, ListsEveryRecorderAndLooksAtItsMedium) {
  const char* asked = std::getenv("HARROWGLEAM_SCAN_RECORDERS");
  if (!asked || std::string(asked) != "1") GTEST_SKIP() << "HARROWGLEAM_SCAN_RECORDERS=1 asks for real drives";
  ASSERT_TRUE(DiscSupportAvailable());
  for (const RecorderInfo& info : EnumerateRecorders()) {
    if (info.emulated) continue;
    std::printf("%s: %s %s %s at %d:%d:%d, %zu profiles, %zu write speeds, letter %c\n", info.uniqueId.c_str(),
                info.vendor.c_str(), info.product.c_str(), info.revision.c_str(), info.address.bus,
                info.address.target, info.address.lun, info.profiles.size(), info.writeSpeeds.size(),
                info.Letter() ? info.Letter() : '-');
    std::unique_ptr<Recorder> recorder;
    ASSERT_EQ(Recorder::Open(info.uniqueId, &recorder), kDiscOk);
    MediumInfo medium;
    const DiscResult queried = recorder->QueryMedium(&medium);
    EXPECT_TRUE(queried == kDiscOk || queried == kDiscBusy) << std::hex << queried;
    std::printf("  medium: present %d, type %u, status 0x%04x, %u of %u sectors free, %u sessions\n",
                medium.present, medium.type, medium.status, medium.freeSectors, medium.totalSectors,
                medium.closedSessions);
  }
}

}  // namespace
}  // namespace platform
