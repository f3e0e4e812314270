#include "harrowg9/tasks/memory_block_packing.h"

#include <new>

#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr char kPackedMemberName[] = "ZIPINFO";
constexpr std::uint32_t kPackingRoom = 100;
// An entry block is mostly the zero padding of its records: above level 6 the packer spends
// several times as long on it (seconds for a catalog of 50,000 files) for a tenth of its size.
constexpr int kPackingLevel = 6;

// Packs what `stream` reads (`sourceLength` bytes) into the target `context` describes.
int PackStream(const zipengine::MemoryStream& source, zipengine::PackStreamContext& context,
               std::uint32_t sourceLength, std::unique_ptr<ListingBlock>& packed, std::uint32_t& packedLength) {
  // Room for the worst case, left unwritten: only the pages the packed bytes reach are ever
  // touched, where a zero-filled block would hold the source's size in memory once more.
  const std::size_t room = static_cast<std::size_t>(sourceLength) + kPackingRoom;
  const std::unique_ptr<std::uint8_t[]> target(new (std::nothrow) std::uint8_t[room]);
  if (!target) return 0;
  context.target = target.get();
  context.targetCapacity = static_cast<std::uint32_t>(room);
  zipengine::MemoryStream stream = source;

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

struct CompactPackContext {
  const CompactEntryList* entries = nullptr;
  std::uint64_t sourceLength = 0;
  zipengine::PackStreamContext target;
};

// Reads the stored records as they are made from the compact entries; writes like
// PackMemoryStream.
void PackCompactStream(std::uint32_t operation, void* buffer, std::uint32_t* count, std::uint32_t offsetLow,
                       std::uint32_t offsetHigh, std::uint32_t unused1, std::uint32_t unused2, void* context,
                       std::uint32_t* status) {
  auto* c = static_cast<CompactPackContext*>(context);
  if (operation != zipengine::kStreamRead) {
    zipengine::PackMemoryStream(operation, buffer, count, offsetLow, offsetHigh, unused1, unused2, &c->target, status);
    return;
  }
  const std::uint64_t position = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  const std::uint64_t available = position < c->sourceLength ? c->sourceLength - position : 0;
  *status = *count < available ? zipengine::kStreamStatusMore : zipengine::kStreamStatusLast;
  *count = static_cast<std::uint32_t>(c->entries->ReadStored(position, static_cast<std::uint8_t*>(buffer), *count));
}

}  // namespace

int PackMemoryBlock(const ListingBlock& source, std::uint32_t sourceLength, std::unique_ptr<ListingBlock>& packed,
                    std::uint32_t& packedLength) {
  if (sourceLength > source.size()) return 0;
  zipengine::PackStreamContext context;
  context.source = source.data();
  context.sourceLength = sourceLength;
  zipengine::MemoryStream stream;
  stream.callback = zipengine::PackMemoryStream;
  stream.context = &context;
  return PackStream(stream, context, sourceLength, packed, packedLength);
}

int PackCompactEntries(const CompactEntryList& entries, std::unique_ptr<ListingBlock>& packed,
                       std::uint32_t& packedLength) {
  const std::uint64_t sourceLength = std::uint64_t{kArchiveEntrySize} * entries.Count();
  if (sourceLength > UINT32_MAX - kPackingRoom) return 0;
  CompactPackContext context;
  context.entries = &entries;
  context.sourceLength = sourceLength;
  zipengine::MemoryStream stream;
  stream.callback = PackCompactStream;
  stream.context = &context;
  return PackStream(stream, context.target, static_cast<std::uint32_t>(sourceLength), packed, packedLength);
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
