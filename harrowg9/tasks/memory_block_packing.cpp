#include "harrowg9/tasks/memory_block_packing.h"

#include <new>

#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr char kPackedMemberName[] = "ZIPINFO";
constexpr std::uint32_t kPackingRoom = 100;
// The strongest level that stays fast: the engine's best (above 9) takes seconds on the entry
// block of a catalog of 20,000 files for a few percent of its size.
constexpr int kPackingLevel = 9;

}  // namespace

int PackMemoryBlock(const ListingBlock& source, std::uint32_t sourceLength, std::unique_ptr<ListingBlock>& packed,
                    std::uint32_t& packedLength) {
  if (sourceLength > source.size()) return 0;
  // Room for the worst case, left unwritten: only the pages the packed bytes reach are ever
  // touched, where a zero-filled block would hold the source's size in memory once more.
  const std::size_t room = static_cast<std::size_t>(sourceLength) + kPackingRoom;
  const std::unique_ptr<std::uint8_t[]> target(new (std::nothrow) std::uint8_t[room]);
  if (!target) return 0;
  zipengine::PackStreamContext context;
  context.source = source.data();
  context.sourceLength = sourceLength;
  context.target = target.get();
  context.targetCapacity = static_cast<std::uint32_t>(room);
  zipengine::MemoryStream stream;
  stream.callback = zipengine::PackMemoryStream;
  stream.context = &context;

  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.items = kPackedMemberName;
  command.level = kPackingLevel;
  command.memoryStream = &stream;
  if (zipengine::dzip(&command) != 0) return 0;
  try {
    packed = std::make_unique<ListingBlock>(target.get(), target.get() + context.targetUsed);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  packedLength = context.targetUsed;
  return 1;
}

int UnpackMemoryBlock(const ListingBlock& source, std::uint32_t sourceLength, ListingBlock& target,
                      std::uint32_t targetCapacity, std::uint32_t* unpackedLength) {
  if (sourceLength > source.size()) return 0;
  try {
    if (target.size() < targetCapacity) target.resize(targetCapacity);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  zipengine::UnpackStreamContext context;
  context.target = target.data();
  context.targetCapacity = targetCapacity;
  context.source = source.data();
  context.sourceLength = sourceLength;
  zipengine::MemoryStream stream;
  stream.callback = zipengine::UnpackMemoryStream;
  stream.context = &context;

  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.action = zipengine::kUnzipMemory;
  command.memoryStream = &stream;
  if (zipengine::dunzip(&command) != 0) return 0;
  if (unpackedLength) *unpackedLength = context.targetUsed;
  return 1;
}

}  // namespace harrowg9
