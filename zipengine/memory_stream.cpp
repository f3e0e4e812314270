// The two memory-stream callbacks callers put into a MemoryStream descriptor.
#include <cstring>

#include "zipengine/zip_command.h"

namespace zipengine {
namespace {

// Reads from a source block. An offset at or past the end delivers nothing: the engine never
// gets bytes from beyond the block.
void ReadSource(const std::uint8_t* source, std::uint64_t sourceLength, void* buffer,
                std::uint32_t* count, std::uint64_t position, std::uint32_t* status) {
  // Also keeps the subtraction below from wrapping; an empty source ends here at position 0.
  if (position >= sourceLength) {
    *count = 0;
    *status = kStreamStatusLast;
    return;
  }
  const std::uint64_t available = sourceLength - position;
  // With 10 bytes and position 4, 6 are left: a request for 4 gets 4 and More, one for 6 gets 6
  // and Last, one for 8 is cut to 6 and Last. The cast loses nothing, as `available` is at most
  // the 32-bit count there.
  if (*count < available) {
    *status = kStreamStatusMore;
  } else {
    *count = static_cast<std::uint32_t>(available);
    *status = kStreamStatusLast;
  }
  std::memcpy(buffer, source + position, *count);
}

// Appends all `count` bytes or none: when they do not fit, `used` and the target stay as they
// were. `used` refers to the context's own field, so the fill level carries over between calls.
void WriteTarget(std::uint8_t* target, std::uint32_t& used, std::uint32_t capacity,
                 const void* buffer, std::uint32_t count, std::uint32_t* status) {
  // Summed in 64 bits, as 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and seem to fit.
  if (static_cast<std::uint64_t>(used) + count > capacity) {
    *status = kStreamStatusNoRoom;
    return;
  }
  std::memcpy(target + used, buffer, count);
  used += count;
  *status = kStreamStatusMore;
}

std::uint64_t Position(std::uint32_t low, std::uint32_t high) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 2
  // give 0x100000002.
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

void PackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                      std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t,
                      std::uint32_t, void* context, std::uint32_t* status) {
  auto* c = static_cast<PackStreamContext*>(context);
  if (operation == kStreamRead) {
    ReadSource(c->source, c->sourceLength, buffer, count, Position(offsetLow, offsetHigh), status);
  } else if (operation == kStreamWrite) {
    // The offset plays no part in writes: each lands after the one before, so they must come in
    // order.
    WriteTarget(c->target, c->targetUsed, c->targetCapacity, buffer, *count, status);
  } else {
    *status = operation - 1;
  }
}

void UnpackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                        std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t,
                        std::uint32_t, void* context, std::uint32_t* status) {
  // The cast is unchecked: this callback must be paired with an UnpackStreamContext.
  auto* c = static_cast<UnpackStreamContext*>(context);
  if (operation == kStreamRead) {
    ReadSource(c->source, c->sourceLength, buffer, count, Position(offsetLow, offsetHigh), status);
  } else if (operation == kStreamWrite) {
    WriteTarget(c->target, c->targetUsed, c->targetCapacity, buffer, *count, status);
  } else {
    *status = operation - 1;
  }
}

void GrowingMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                         std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t,
                         std::uint32_t, void* context, std::uint32_t* status) {
  auto* c = static_cast<GrowingStreamContext*>(context);
  if (operation == kStreamRead) {
    ReadSource(c->source, c->sourceLength, buffer, count, Position(offsetLow, offsetHigh), status);
  } else if (operation == kStreamWrite) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // The vector grows as needed, so no write is answered with kStreamStatusNoRoom.
    c->target->insert(c->target->end(), bytes, bytes + *count);
    *status = kStreamStatusMore;
  } else {
    *status = operation - 1;
  }
}

}  // namespace zipengine
