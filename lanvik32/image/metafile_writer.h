#pragma once
// Drawing records written as stored metafiles: Windows metafile records (16-bit coordinates, an
// object table the records create, select and delete) or enhanced metafile records with their
// header; and the 22-byte placeable header that goes in front of a Windows metafile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/gdi_records.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

// The METAHEADER and records; nothing when a coordinate or a record does not fit the format.
std::optional<std::string> WmfFileBytes(const std::vector<platform::DrawRecord>& records);

// A whole EMF whose frame is `frame` in the reference device's pixels (the screen's); the
// records keep their logical units under the anisotropic mapping that puts the frame's window
// onto those pixels. Nothing for an empty frame.
std::optional<std::string> EmfFileBytes(const std::vector<platform::DrawRecord>& records, const platform::RECT& frame);

// Key, handle 0, the box, units per inch, reserved 0 and the checksum that makes the XOR of all
// eleven words 0.
std::string PlaceableHeaderBytes(const platform::RECT& box, std::uint16_t unitsPerInch);

}  // namespace lanvik32
