#include "platform/disc/iso_content_stream.h"

#include "platform/base/last_error.h"

#include <atomic>
#include <cstdlib>

namespace platform::disc_detail {

namespace {

// libisofs hides its stream record from C++ (a member is named "class"); this one has the
// same layout, as libisofs asks of C++ callers.
struct StreamRecord {
  IsoStreamIface* iface;
  int refcount;
  void* data;
};

struct Content {
  std::unique_ptr<DiscStream> stream;
  std::shared_ptr<SourceFailure> failure;
  ino_t serial;
};

// Every content stream is a file of its own: equal ids would make libisofs store one content
// for both.
constexpr unsigned kFileSystemId = 0x48470000;  // "HG"
std::atomic<ino_t> nextSerial{1};

Content& ContentOf(IsoStream* stream) {
  return *static_cast<Content*>(reinterpret_cast<StreamRecord*>(stream)->data);
}

int NoteFailure(Content& content, DWORD error) {
  DWORD none = 0;
  content.failure->error.compare_exchange_strong(none, error ? error : ERROR_READ_FAULT);
  return static_cast<int>(ISO_FILE_READ_ERROR);
}

int Open(IsoStream* stream) {
  Content& content = ContentOf(stream);
  return content.stream->Rewind() ? ISO_SUCCESS : NoteFailure(content, GetLastError());
}

int Close(IsoStream*) { return ISO_SUCCESS; }

off_t Size(IsoStream* stream) { return static_cast<off_t>(ContentOf(stream).stream->Size()); }

int Read(IsoStream* stream, void* buffer, size_t count) {
  Content& content = ContentOf(stream);
  const LONGLONG got = content.stream->Read(buffer, count);
  return got < 0 ? NoteFailure(content, GetLastError()) : static_cast<int>(got);
}

int IsRepeatable(IsoStream*) { return 1; }

void Id(IsoStream* stream, unsigned int* fileSystem, dev_t* device, ino_t* inode) {
  *fileSystem = kFileSystemId;
  *device = 0;
  *inode = ContentOf(stream).serial;
}

void Free(IsoStream* stream) { delete &ContentOf(stream); }

int UpdateSize(IsoStream*) { return ISO_SUCCESS; }

IsoStreamIface kContentStream = {
    1, {'u', 's', 'e', 'r'}, Open, Close, Size, Read, IsRepeatable, Id, Free, UpdateSize,
    nullptr, nullptr, nullptr,
};

}  // namespace

IsoStream* NewContentStream(std::unique_ptr<DiscStream> content, std::shared_ptr<SourceFailure> failure) {
  // libisofs frees the record with free() when its last reference goes.
  auto* record = static_cast<StreamRecord*>(std::malloc(sizeof(StreamRecord)));
  if (!record) return nullptr;
  record->iface = &kContentStream;
  record->refcount = 1;
  record->data = new Content{std::move(content), std::move(failure), nextSerial++};
  return reinterpret_cast<IsoStream*>(record);
}

}  // namespace platform::disc_detail
