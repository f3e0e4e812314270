// Designed ids and wx ids: every designed id gets a wx id wx allows, distinct from the others,
// and comes back from it.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include <set>

#include "platform/gui/command_ids.h"

namespace {

using namespace platform;

// A window id must lie below 32767.
bool AllowedByWx(int id) { return id >= 1 && id < 32767 && (id < wxID_LOWEST || id > wxID_HIGHEST); }

TEST(CommandIds, DesignedIdsMapToAllowedDistinctWxIdsAndBack) {
  // Dialog buttons, controls, ids inside wx's reserved range and above 32767 (menu commands, the
  // Help command), and an id whose own number a remapped one might have taken.
  const int designed[] = {1, 2, 6, 100, 1001, 4999, 5100, 5999, 6000, 32767, 32768, 32771, 57344, 57670, 65535, 32766};
  std::set<int> given;
  for (const int id : designed) {
    const int wxId = WxIdFromDesigned(id);
    EXPECT_TRUE(AllowedByWx(wxId)) << id << " -> " << wxId;
    EXPECT_TRUE(given.insert(wxId).second) << id << " -> " << wxId << " given twice";
    EXPECT_EQ(DesignedIdFromWx(wxId), id);
    EXPECT_EQ(WxIdFromDesigned(id), wxId) << "stable";
  }
  // Numbers wx allows keep their own number when it is free.
  EXPECT_EQ(WxIdFromDesigned(1001), 1001);
  EXPECT_EQ(WxIdFromDesigned(6000), 6000);
}

TEST(CommandIds, IdsOutsideTheDesignedRangeAreNoIds) {
  for (const int id : {0, -1, 65536})
    EXPECT_EQ(WxIdFromDesigned(id), wxID_ANY) << id;
  EXPECT_EQ(DesignedIdFromWx(wxID_ANY), 0);
  EXPECT_EQ(DesignedIdFromWx(wxID_OK), 0);
}

}  // namespace
