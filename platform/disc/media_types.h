#pragma once
// Kinds of media and what a recorder says about them: physical media types in the numbering the
// disc writer reports, the status flags of a medium, MMC profile numbers, and the media
// families a recorder can read or write.
#include "platform/base/win_types.h"

#include <optional>

namespace platform {

enum PhysicalMediaType : UINT {
  kMediaUnknown = 0,
  kMediaCdRom = 1,
  kMediaCdR = 2,
  kMediaCdRw = 3,
  kMediaDvdRom = 4,
  kMediaDvdRam = 5,
  kMediaDvdPlusR = 6,
  kMediaDvdPlusRw = 7,
  kMediaDvdPlusRDualLayer = 8,
  kMediaDvdDashR = 9,
  kMediaDvdDashRw = 10,
  kMediaDvdDashRDualLayer = 11,
  kMediaDisk = 12,  // random-access writes
  kMediaDvdPlusRwDualLayer = 13,
  kMediaHdDvdRom = 14,
  kMediaHdDvdR = 15,
  kMediaHdDvdRam = 16,
  kMediaBdRom = 17,
  kMediaBdR = 18,
  kMediaBdRe = 19,
};

// Status flags of a medium.
enum : DWORD {
  kMediumBlank = 0x0002,
  kMediumAppendable = 0x0004,
  kMediumDamaged = 0x0400,
  kMediumWriteProtected = 0x2000,
  kMediumFinalized = 0x4000,
  kMediumUnsupported = 0x8000,
};

// Media families a recorder reads or writes; bit (1 << family) in RecorderInfo's masks.
enum class MediaFamily : unsigned {
  CdR,
  CdRw,
  DvdRam,
  DvdDashR,
  DvdDashRw,
  DvdPlusR,
  DvdPlusRw,
  DvdPlusRDualLayer,
  BdRom,
  BdR,
  BdRe,
  HdDvdRom,
  HdDvdR,
  HdDvdRam,
};

constexpr DWORD FamilyBit(MediaFamily family) { return 1u << static_cast<unsigned>(family); }

// The physical media type of a loaded medium's MMC profile; kMediaUnknown for none.
UINT MediaTypeOfProfile(WORD profile);
// The profile a drive reports with a medium of that type loaded; 0 for unknown types.
WORD ProfileOfMediaType(UINT type);
// The family a profile belongs to, and whether a drive listing it can write that family.
std::optional<MediaFamily> FamilyOfProfile(WORD profile);
bool IsWritingProfile(WORD profile);
// The profiles that make a recorder count as a writer for both disc back ends, so the n-th
// writer is the same drive whichever back end counts (a drive that writes only DVD-RAM is none).
bool IsWriterProfile(WORD profile);

// Media that take sessions one after the other and can be closed (CD-R/RW, DVD±R, DVD-RW, BD-R,
// HD DVD-R) against media written anywhere (DVD+RW, DVD-RAM, BD-RE, random-access disks).
bool IsSequentialMedia(UINT type);
bool IsOverwritableMedia(UINT type);
// Media that can be erased and written again.
bool IsRewritableMedia(UINT type);
// Pressed media, which no recorder writes.
bool IsReadOnlyMedia(UINT type);

// A nominal capacity in 2048-byte sectors, for media declared without one.
DWORD NominalCapacityOfMediaType(UINT type);

}  // namespace platform
