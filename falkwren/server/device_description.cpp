/*
 * Gathers the texts and flags that describe one recorder and its disc. DescribeDevice sets up a
 * data writer on the device, takes the media types from it, then reads the medium for sizes and
 * state, and last the write speeds. Only a writer that cannot be set up makes it fail; an absent
 * or unreadable disc just leaves the size and state texts empty.
 */
#include "falkwren/server/device_description.h"

#include "common/number_formatting.h"
#include "falkwren/server/media_classes.h"
#include "platform/disc/media_types.h"

namespace falkwren {

namespace {

std::string SpeedText(platform::DWORD kbPerSecond) { return std::to_string(kbPerSecond) + " KB/s"; }

}  // namespace

std::string DiscStateText(platform::DWORD status) {
  std::string text;
  if (status & platform::kMediumBlank) text += "Disc is blank.\n";
  // The session and finalized lines appear for any status, the others only when their flag is set.
  // A status of 0 gives "It doesn't support multiple sessions." and "Disc isn't finalized."
  text += status & platform::kMediumAppendable ? "It supports multiple sessions.\n" : "It doesn't support multiple sessions.\n";
  text += status & platform::kMediumFinalized ? "Disc is finalized.\n" : "Disc isn't finalized.\n";
  if (status & platform::kMediumDamaged) text += "Disc is damaged.\n";
  if (status & platform::kMediumWriteProtected) text += "Disc is wrtie protected.\n";
  if (status & platform::kMediumUnsupported) text += "Disc isn't supported.\n";
  return text;
}

bool DescribeDevice(CDiscRecorderDevice& device, DeviceDescription* description) {
  CDiscFormatData writer;
  if (!writer.Initialize(&device, kClientName)) return false;
  DeviceDescription shown;
  for (platform::UINT type : writer.SupportedMediaTypes()) {
    if (!shown.supportedMedia.empty()) shown.supportedMedia += ", ";
    shown.supportedMedia += SupportedMediaName(type);
  }
  const platform::UINT current = writer.CurrentPhysicalMediaType();
  shown.currentMedia = CurrentMediaName(current);
  const MediaClassOfType kind = ClassOfMediaType(current);
  // DVD-RAM and HD DVD-RAM are erasable though no class of their own is written.
  shown.erasable = kind.rewritable || current == platform::kMediaDvdRam || current == platform::kMediaHdDvdRam;
  shown.writable = kind.mediaClass != kMediaClassNone;
  platform::MediumInfo medium;
  if (writer.ReadMedium(&medium) && medium.present) {
    // The sector count is widened to 64 bits before the multiplication, so discs over 4 GB do not
    // overflow.
    shown.freeSpace = FormatByteSize(platform::ULONGLONG{medium.freeSectors} * 2048);
    shown.totalSpace = FormatByteSize(platform::ULONGLONG{medium.totalSectors} * 2048);
    shown.discState = DiscStateText(medium.status);
  }
  const std::vector<platform::DWORD> speeds = writer.SupportedWriteSpeeds();
  if (!speeds.empty()) {
    shown.maximumSpeed = SpeedText(speeds.front());
    // With two speeds the middle entry is 2 / 2 = 1, the slower one; with one speed all three
    // texts are equal.
    shown.mediumSpeed = SpeedText(speeds[speeds.size() / 2]);
    shown.slowestSpeed = SpeedText(speeds.back());
  }
  *description = std::move(shown);
  return true;
}

}  // namespace falkwren
