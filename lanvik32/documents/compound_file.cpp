/*
 * Opens a compound file through libgsf, walks its storages recursively and copies out the first
 * stream whose name fits the requested kind. FindStorageStream opens the file, WalkStorage
 * descends and ReadWholeStream copies the bytes; ReadCompoundDocumentText wraps this for callers
 * with a wide path and hands the bytes over in a global block. Each call opens the file anew and
 * releases its gsf objects on return. Apart from libgsf's one-time initialisation, LastStreamSize
 * is what stays behind, and the next search overwrites it.
 */
#include "lanvik32/documents/compound_file.h"

#include <gsf/gsf.h>

#include <cstring>
#include <memory>

#include "lanvik32/documents/document_bytes.h"
#include "platform/base/code_pages.h"
#include "platform/base/path_map.h"

namespace lanvik32 {

std::uint32_t LastStreamSize = 0;

namespace {

// gsf objects are reference-counted GObjects; this deleter drops the one reference its holder
// owns.
struct GObjectRelease {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectRelease>;
using InfilePtr = std::unique_ptr<GsfInfile, GObjectRelease>;

InfilePtr OpenStorage(std::string_view path) {
  // The initialiser of the static runs on the first call only, so libgsf is set up before anything
  // here uses it.
  static const bool started = [] {
    gsf_init();
    return true;
  }();
  (void)started;
  const std::string posix = platform::ToPosixPath(path);
  InputPtr input(gsf_input_stdio_new(posix.c_str(), nullptr));
  if (!input) return nullptr;
  // The infile holds its own reference to the input, so `input` may let go of its reference on
  // return.
  return InfilePtr(gsf_infile_msole_new(input.get(), nullptr));
}

bool NameMatches(int kind, const char* name) {
  switch (kind) {
    case kWorkbookStream: return std::strcmp(name, "Book") == 0 || std::strcmp(name, "Workbook") == 0;
    case kWordDocumentStream: return std::strcmp(name, "WordDocument") == 0;
    case kWorksTextStream: return std::strcmp(name, "MN0") == 0;
    case kWordPerfectStream: return std::strcmp(name, "PerfectOffice_MAIN") == 0;
    case kWordTable0Stream: return std::strcmp(name, "0Table") == 0;
    case kWordTable1Stream: return std::strcmp(name, "1Table") == 0;
    default: return false;
  }
}

// ReadStreamToGlobal's reading: the stream whole, or nothing.
std::optional<std::string> ReadWholeStream(GsfInput* stream) {
  const gsf_off_t size = gsf_input_size(stream);
  // An empty stream counts as no stream, and the upper bound keeps the size within what
  // LastStreamSize can hold.
  if (size <= 0 || size > 0x7FFFFFFF) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (gsf_input_read(stream, bytes.size(), reinterpret_cast<guint8*>(bytes.data())) == nullptr) return std::nullopt;
  return bytes;
}

// -1 for a stream, else the number of elements of a sub-storage.
int StorageChildren(GsfInput* element) {
  return GSF_IS_INFILE(element) ? gsf_infile_num_children(GSF_INFILE(element)) : -1;
}

// Depth first in directory order; `found` tells a matching stream (read or not) from none.
std::optional<std::string> WalkStorage(GsfInfile* storage, int kind, bool& found) {
  const int count = gsf_infile_num_children(storage);
  for (int i = 0; i < count && !found; ++i) {
    InputPtr child(gsf_infile_child_by_index(storage, i));
    if (!child) continue;
    const char* name = gsf_input_name(child.get());
    // Storages are told apart before names are compared, so a storage called "Book" is entered and
    // never read as a stream.
    if (StorageChildren(child.get()) >= 0) {
      std::optional<std::string> inner = WalkStorage(GSF_INFILE(child.get()), kind, found);
      if (found) return inner;
    } else if (name != nullptr && NameMatches(kind, name)) {
      // Set before the read: a matching stream that can't be read ends the whole walk, and no
      // later stream of the same name takes its place.
      found = true;
      return ReadWholeStream(child.get());
    }
  }
  return std::nullopt;
}

// A storage comes before its contents: "Pool" holding a stream "1Table" gives "Pool/" and then
// "Pool/1Table".
void ListElements(GsfInfile* storage, const std::string& prefix, std::vector<std::string>& out) {
  const int count = gsf_infile_num_children(storage);
  for (int i = 0; i < count; ++i) {
    InputPtr child(gsf_infile_child_by_index(storage, i));
    if (!child) continue;
    const char* name = gsf_input_name(child.get());
    const std::string path = prefix + (name != nullptr ? name : "");
    if (StorageChildren(child.get()) >= 0) {
      out.push_back(path + "/");
      ListElements(GSF_INFILE(child.get()), path + "/", out);
    } else {
      out.push_back(path);
    }
  }
}

}  // namespace

bool IsCompoundFile(std::string_view path) { return OpenStorage(path) != nullptr; }

std::vector<std::string> ListStorageElements(std::string_view path) {
  std::vector<std::string> elements;
  InfilePtr storage = OpenStorage(path);
  if (storage) ListElements(storage.get(), "", elements);
  return elements;
}

std::optional<std::string> FindStorageStream(std::string_view path, int kind) {
  // Cleared first, so a failed search leaves 0 and not the size of an earlier stream.
  LastStreamSize = 0;
  InfilePtr storage = OpenStorage(path);
  if (!storage) return std::nullopt;
  bool found = false;
  std::optional<std::string> bytes = WalkStorage(storage.get(), kind, found);
  if (bytes) LastStreamSize = static_cast<std::uint32_t>(bytes->size());
  return bytes;
}

}  // namespace lanvik32

extern "C" platform::HGLOBAL ReadCompoundDocumentText(const char16_t* path, int kind) {
  if (path == nullptr) return nullptr;
  const std::string narrow = platform::WideToMultiByte(std::u16string_view(path), platform::CP_UTF8);
  const std::optional<std::string> bytes = lanvik32::FindStorageStream(narrow, kind);
  if (!bytes) return nullptr;
  return lanvik32::GlobalBlockOf(*bytes);
}
