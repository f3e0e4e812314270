/*
 * Translates between MMC profile numbers, physical media types and media families, and sorts types
 * into groups by how they can be written. Except for IsWriterProfile, lookups that start from a
 * profile go through one table by way of FindProfile. The way back from type to profile is a
 * separate switch, because several profiles share a type. The group tests and nominal capacities
 * work on the type alone. No state is kept, so calls may come in any order, and unknown input
 * yields kMediaUnknown, 0, nullopt or false.
 */
#include "platform/disc/media_types.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// A family can be coarser than a type: 0x15 has its own dual-layer type but the family DvdDashR,
// while 0x2B has a dual-layer family too. nullopt marks profiles without a MediaFamily, such as
// CD-ROM and plain disks.
struct ProfileRow {
  WORD profile;
  UINT type;
  std::optional<MediaFamily> family;
};

// MMC profile numbers of loaded media.
const ProfileRow kProfiles[] = {
    {0x01, kMediaDisk, std::nullopt},                     // non-removable disk
    {0x02, kMediaDisk, std::nullopt},                     // removable disk
    {0x03, kMediaDisk, std::nullopt},                     // magneto-optical, erasable
    {0x04, kMediaDisk, std::nullopt},                     // optical, write once
    {0x05, kMediaDisk, std::nullopt},                     // advance storage magneto-optical
    {0x08, kMediaCdRom, std::nullopt},
    {0x09, kMediaCdR, MediaFamily::CdR},
    {0x0A, kMediaCdRw, MediaFamily::CdRw},
    {0x10, kMediaDvdRom, std::nullopt},
    {0x11, kMediaDvdDashR, MediaFamily::DvdDashR},        // sequential recording
    {0x12, kMediaDvdRam, MediaFamily::DvdRam},
    {0x13, kMediaDvdDashRw, MediaFamily::DvdDashRw},      // restricted overwrite
    {0x14, kMediaDvdDashRw, MediaFamily::DvdDashRw},      // sequential recording
    {0x15, kMediaDvdDashRDualLayer, MediaFamily::DvdDashR},
    {0x16, kMediaDvdDashRDualLayer, MediaFamily::DvdDashR},  // layer jump
    {0x1A, kMediaDvdPlusRw, MediaFamily::DvdPlusRw},
    {0x1B, kMediaDvdPlusR, MediaFamily::DvdPlusR},
    {0x2A, kMediaDvdPlusRwDualLayer, MediaFamily::DvdPlusRw},
    {0x2B, kMediaDvdPlusRDualLayer, MediaFamily::DvdPlusRDualLayer},
    {0x40, kMediaBdRom, MediaFamily::BdRom},
    {0x41, kMediaBdR, MediaFamily::BdR},                  // sequential recording
    {0x42, kMediaBdR, MediaFamily::BdR},                  // random recording
    {0x43, kMediaBdRe, MediaFamily::BdRe},
    {0x50, kMediaHdDvdRom, MediaFamily::HdDvdRom},
    {0x51, kMediaHdDvdR, MediaFamily::HdDvdR},
    {0x52, kMediaHdDvdRam, MediaFamily::HdDvdRam},
};

const ProfileRow* FindProfile(WORD profile) {
  const auto found = std::find_if(std::begin(kProfiles), std::end(kProfiles),
                                  [&](const ProfileRow& row) { return row.profile == profile; });
  return found == std::end(kProfiles) ? nullptr : found;
}

bool OneOf(UINT type, std::initializer_list<UINT> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

UINT MediaTypeOfProfile(WORD profile) {
  const ProfileRow* row = FindProfile(profile);
  return row ? row->type : kMediaUnknown;
}

// Gives one profile per type, so a round trip that starts from a profile may change it: 0x13 maps
// to kMediaDvdDashRw and comes back as 0x14, and 0x42 comes back as 0x41. A round trip that starts
// from a known type returns the same type; keep that true when adding entries here or in
// kProfiles.
WORD ProfileOfMediaType(UINT type) {
  switch (type) {
    case kMediaCdRom: return 0x08;
    case kMediaCdR: return 0x09;
    case kMediaCdRw: return 0x0A;
    case kMediaDvdRom: return 0x10;
    case kMediaDvdRam: return 0x12;
    case kMediaDvdPlusR: return 0x1B;
    case kMediaDvdPlusRw: return 0x1A;
    case kMediaDvdPlusRDualLayer: return 0x2B;
    case kMediaDvdDashR: return 0x11;
    case kMediaDvdDashRw: return 0x14;
    case kMediaDvdDashRDualLayer: return 0x15;
    case kMediaDisk: return 0x02;
    case kMediaDvdPlusRwDualLayer: return 0x2A;
    case kMediaHdDvdRom: return 0x50;
    case kMediaHdDvdR: return 0x51;
    case kMediaHdDvdRam: return 0x52;
    case kMediaBdRom: return 0x40;
    case kMediaBdR: return 0x41;
    case kMediaBdRe: return 0x43;
    default: return 0;
  }
}

// nullopt covers two cases the caller cannot tell apart: a profile missing from the table, and a
// listed one without a family, such as 0x02.
std::optional<MediaFamily> FamilyOfProfile(WORD profile) {
  const ProfileRow* row = FindProfile(profile);
  return row ? row->family : std::nullopt;
}

bool IsWritingProfile(WORD profile) {
  const ProfileRow* row = FindProfile(profile);
  return row && !IsReadOnlyMedia(row->type);
}

bool IsWriterProfile(WORD profile) {
  // Decimal, unlike the table: 17 is 0x11 and 81 is 0x51. 18 (0x12, DVD-RAM) is absent here
  // although IsWritingProfile accepts it.
  constexpr WORD kWriterProfiles[] = {4, 9, 10, 17, 19, 20, 21, 22, 26, 27, 42, 43, 65, 66, 67, 81};
  return std::find(std::begin(kWriterProfiles), std::end(kWriterProfiles), profile) != std::end(kWriterProfiles);
}

bool IsSequentialMedia(UINT type) {
  // Each known type is in exactly one of the sequential, overwritable and read-only groups;
  // kMediaUnknown is in none. DVD-RW counts as sequential even in restricted overwrite, since the
  // type no longer tells 0x13 from 0x14.
  return OneOf(type, {kMediaCdR, kMediaCdRw, kMediaDvdPlusR, kMediaDvdPlusRDualLayer, kMediaDvdDashR,
                      kMediaDvdDashRw, kMediaDvdDashRDualLayer, kMediaHdDvdR, kMediaBdR});
}

bool IsOverwritableMedia(UINT type) {
  return OneOf(type, {kMediaDvdRam, kMediaDvdPlusRw, kMediaDisk, kMediaDvdPlusRwDualLayer,
                      kMediaHdDvdRam, kMediaBdRe});
}

bool IsRewritableMedia(UINT type) {
  // Cuts across the other groups: the overwritable types without kMediaDisk, plus the sequential
  // CD-RW and DVD-RW.
  return OneOf(type, {kMediaCdRw, kMediaDvdRam, kMediaDvdPlusRw, kMediaDvdDashRw,
                      kMediaDvdPlusRwDualLayer, kMediaHdDvdRam, kMediaBdRe});
}

bool IsReadOnlyMedia(UINT type) {
  return OneOf(type, {kMediaCdRom, kMediaDvdRom, kMediaHdDvdRom, kMediaBdRom});
}

DWORD NominalCapacityOfMediaType(UINT type) {
  switch (type) {
    case kMediaCdRom:
    case kMediaCdR:
    // 80 minutes x 60 seconds x 75 sectors a second = 360000.
    case kMediaCdRw: return 360000;  // 80 minutes
    case kMediaDvdRam: return 2236704;
    case kMediaDvdRom:
    case kMediaDvdPlusR:
    case kMediaDvdPlusRw:
    case kMediaDvdDashR:
    case kMediaDvdDashRw:
    case kMediaDisk: return 2295104;
    case kMediaDvdPlusRDualLayer:
    case kMediaDvdPlusRwDualLayer: return 4173824;
    case kMediaDvdDashRDualLayer: return 4171712;
    case kMediaHdDvdRom:
    case kMediaHdDvdR:
    case kMediaHdDvdRam: return 7307872;
    case kMediaBdRom:
    case kMediaBdR:
    case kMediaBdRe: return 12219392;
    default: return 0;
  }
}

}  // namespace platform
