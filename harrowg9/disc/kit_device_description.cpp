/*
 * Reads the state of one kit writer and its disc into two maps keyed by dialog control number, one
 * of texts and one of check boxes. The writer is selected and its disc read anew before any value
 * is asked for, all under one hold of the kit's lock, so the values belong to the same device.
 * Tables pair controls with capabilities and media codes with names.
 */
#include "harrowg9/disc/kit_device_description.h"

#include <mutex>

#include "common/number_formatting.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/mc_cd_burner.h"

namespace harrowg9 {

namespace {

constexpr int kMaxReadText = 1022, kMaxWriteText = 1023, kDiscWriteText = 1024, kReadText = 1025, kWriteText = 1026;
constexpr int kDiscTypeText = 1027, kSessionsText = 8847, kTotalText = 8848, kFreeText = 8849;
constexpr int kReadyBox = 1018, kBurnerBox = 1019, kErasableBox = 1020, kWritableBox = 1029, kFinalizedBox = 1062;
constexpr std::uint64_t kBlockBytes = 2048;

struct CapabilityBox {
  int control;
  int capability;
};

// Pairs of control and kit capability code. A control listed here gets its flag from the
// capability alone, so it must not repeat one of the five state boxes set before the loop.
constexpr CapabilityBox kCapabilityBoxes[] = {
    {1021, 1},  {1039, 2},  {1040, 3},  {1041, 4},  {1050, 5},  {1051, 6},  {1052, 7},  {1053, 8},  {1064, 9},
    {1065, 10}, {1066, 11}, {1042, 12}, {1067, 13}, {1068, 14}, {1054, 21}, {1055, 22}, {1056, 23}, {1057, 24},
    {1058, 25}, {1059, 26}, {1060, 27}, {1061, 28}, {1070, 31}, {1071, 32}, {1072, 29}, {1073, 30}, {1063, 42},
};

struct MediaName {
  int code;
  const char* name;
};

constexpr MediaName kMediaNames[] = {
    {0, "Unknown"},
    {1, "CD-ROM"},
    {2, "CD-R"},
    {3, "CD-RW"},
    {4, "DVD-ROM"},
    {5, "DVD-R"},
    {6, "DVD-RAM"},
    {7, "DVD-RW"},
    {8, "DVD-RW RO"},
    {9, "DVD-RW SR"},
    {10, "DVD+RW"},
    {11, "DVD+R"},
    {12, "DVD+R DL"},
    {15, "Blu-ray-ROM"},
    {16, "Blu-ray-R SR"},
    {17, "Blu-ray"},
    {18, "Blu-ray-Rewritable"},
    {19, "HD-DVD-ROM"},
    {20, "HD-DVD-R"},
    {21, "HD-DVD-RAM"},
    {22, "DDCD-ROM"},
    {23, "DDCD-R"},
    {24, "DDCD-RW"},
};

std::string Speed(unsigned kb) { return std::to_string(kb) + " KB/s"; }

}  // namespace

// Codes 13 and 14 have no row, for example, and give the empty text that DescribeKitWriter tests
// for.
std::string KitMediaCodeName(int code) {
  for (const MediaName& row : kMediaNames) {
    if (row.code == code) return row.name;
  }
  return {};
}

KitDeviceDescription DescribeKitWriter(const std::string& name, const KitDeviceDescription& shown) {
  KitDeviceDescription described = shown;
  // The lock is recursive: SelectKitDeviceByName takes it again on this thread.
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  SelectKitDeviceByName(name);
  CMCDBurner& kit = Kit();
  kit.RefreshDiscInformation();
  auto& texts = described.texts;
  texts[kMaxReadText] = Speed(kit.GetMaxReadSpeed());
  texts[kMaxWriteText] = Speed(kit.GetMaxWriteSpeed());
  texts[kDiscWriteText] = Speed(kit.GetMaxDiscWriteSpeed());
  texts[kReadText] = Speed(kit.GetCurrentReadSpeed());
  texts[kWriteText] = Speed(kit.GetCurrentWriteSpeed());
  // The one entry that may keep its value from the copy of what was shown; the other texts set
  // here are overwritten on each call.
  if (const std::string type = KitMediaCodeName(kit.GetMediaCode()); !type.empty()) texts[kDiscTypeText] = type;
  texts[kSessionsText] = std::to_string(kit.GetClosedSessions());
  const std::uint64_t total = kit.GetTotalBlocks(), free = kit.GetFreeBlocks();
  // A total below the free count is not shown: total 0 with 1000 free blocks leaves the total
  // empty and formats 2048000 bytes as free. The product is 64 bits wide, as 2097152 blocks
  // already make 4 GiB.
  texts[kTotalText] = total < free ? std::string() : FormatByteSize(total * kBlockBytes);
  texts[kFreeText] = FormatByteSize(free * kBlockBytes);
  auto& flags = described.flags;
  flags[kReadyBox] = kit.IsDiscReady();
  flags[kBurnerBox] = kit.CanWrite();
  flags[kErasableBox] = kit.IsErasable();
  flags[kWritableBox] = kit.IsWritable();
  flags[kFinalizedBox] = kit.IsFinalized();
  for (const CapabilityBox& box : kCapabilityBoxes) flags[box.control] = kit.HasCapability(box.capability);
  return described;
}

}  // namespace harrowg9
