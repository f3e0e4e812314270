#pragma once
// Moving bytes through a caller's memory-stream callback: gathering the whole source, and
// handing the result over piece by piece.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zipengine/zip_command.h"

namespace zipengine {

// False when the source is larger than the engine accepts to gather.
bool ReadWholeStream(const MemoryStream& stream, std::vector<std::uint8_t>& source);

// False when the target reports that it has no room.
bool WriteToStream(const MemoryStream& stream, const std::uint8_t* data, std::size_t size);

}  // namespace zipengine
