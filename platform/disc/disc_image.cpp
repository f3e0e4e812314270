/*
 * Builds an ISO image tree in a shared ImageState and hands out read streams of it. Adding a
 * folder or file checks the disc path name by name, walks or makes the folders from the root and
 * puts the new node there. Changes to tree, label, file systems or block limit raise the state's
 * revision; CreateResult notes that number in an ImageResult, which refuses to read once the two
 * differ. ImportFrom swaps the still empty tree for one read from a medium and binds the image to
 * that medium.
 */
#include "platform/disc/disc_image.h"

#include "platform/base/atomic_file.h"
#include "platform/base/code_pages.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/disc/image_state.h"
#include "platform/disc/iso_content_stream.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorder_device.h"

#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

using disc_detail::ImageState;

// Joliet keeps names of up to 103 UTF-16 units (with the long-name relaxation) and has no room
// for these characters; a name it cannot keep would reach the disc altered.
constexpr std::size_t kMaxNameUnits = 103;
constexpr std::string_view kCharactersJolietRefuses = "*/:;?\\";
// Counted in UTF-8 bytes, since LabelFits compares it with the size of the string.
constexpr std::size_t kMaxLabelLength = 32;

// The byte tests cannot hit part of a longer character, because UTF-8 encodes those with bytes of
// 0x80 and above. Length is measured in UTF-16, so a character outside the basic plane takes two
// of the 103 units.
bool NameFits(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || kCharactersJolietRefuses.find(c) != std::string_view::npos)
      return false;
  const std::u16string units = MultiByteToWide(name, CP_UTF8, MB_ERR_INVALID_CHARS);
  return !units.empty() && units.size() <= kMaxNameUnits;
}

// The names of a disc path; false when one of them cannot be on the disc.
bool SplitDiscPath(std::string_view path, std::vector<std::string>* names) {
  names->clear();
  std::size_t start = 0;
  // Empty names are skipped, so leading, doubled and trailing separators do no harm.
  // "\Backup\a.zip" (13 characters) yields "", "Backup" and "a.zip", then start becomes 14 and the
  // loop ends. A path of separators alone succeeds with no names, which means the root.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty()) {
      if (!NameFits(name)) return false;
      names->emplace_back(name);
    }
    start = end + 1;
  }
  return true;
}

// Folds A to Z only; bytes of other characters must match exactly, so "É" and "é" are different
// names.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Null means either no such child or a folder that could not be listed. The node still belongs to
// the tree after the iterator is freed, so callers must not release it.
IsoNode* FindChild(IsoDir* dir, std::string_view name) {
  IsoDirIter* children = nullptr;
  if (iso_dir_get_children(dir, &children) < 0) return nullptr;
  IsoNode* found = nullptr;
  IsoNode* node = nullptr;
  while (!found && iso_dir_iter_next(children, &node) == 1)
    if (SameName(iso_node_get_name(node), name)) found = node;
  iso_dir_iter_free(children);
  return found;
}

void SetTimes(IsoNode* node, time_t modified) {
  iso_node_set_mtime(node, modified);
  iso_node_set_atime(node, modified);
  iso_node_set_ctime(node, modified);
}

// Walks `names` from the root, making missing folders; kDiscFileExists when a file is in the way.
DiscResult Folders(ImageState& state, const std::vector<std::string>& names, std::size_t count, IsoDir** folder,
                   bool* created) {
  IsoDir* dir = iso_image_get_root(state.image);
  *created = false;
  for (std::size_t i = 0; i < count; ++i) {
    IsoNode* child = FindChild(dir, names[i]);
    if (child && iso_node_get_type(child) != LIBISO_DIR) return kDiscFileExists;
    if (!child) {
      IsoDir* made = nullptr;
      if (iso_image_add_new_dir(state.image, dir, names[i].c_str(), &made) < 0) return kDiscFailed;
      SetTimes(reinterpret_cast<IsoNode*>(made), std::time(nullptr));
      *created = true;
      // Counted for each folder at once: folders made before a later step fails stay in the tree,
      // and earlier results must still become stale.
      ++state.revision;
      child = reinterpret_cast<IsoNode*>(made);
    }
    dir = reinterpret_cast<IsoDir*>(child);
  }
  *folder = dir;
  return kDiscOk;
}

DiscResult AddContent(ImageState& state, std::string_view discPath, std::unique_ptr<DiscStream> content,
                      time_t modified, IfFileExists ifExists) {
  std::vector<std::string> names;
  // No names means the root, which cannot be a file.
  if (!SplitDiscPath(discPath, &names) || names.empty()) return kDiscBadName;
  IsoDir* folder = nullptr;
  bool created = false;
  // The last name is left for the file itself: "\Backup\a.zip" walks just "Backup".
  const DiscResult folders = Folders(state, names, names.size() - 1, &folder, &created);
  if (folders != kDiscOk) return folders;
  if (IsoNode* existing = FindChild(folder, names.back())) {
    // Replace gives way only for a plain file; a folder, link or other node is still reported.
    if (iso_node_get_type(existing) != LIBISO_FILE || ifExists == IfFileExists::Report) return kDiscFileExists;
    // The old node goes first because the match ignores case: adding "a.zip" over "A.ZIP" would
    // otherwise leave both in the folder.
    iso_node_remove(existing);
  }
  // The stream shares state.failure, where ImageResult::Read looks for a source that failed while
  // the image was produced.
  IsoStream* stream = disc_detail::NewContentStream(std::move(content), state.failure);
  if (!stream) return DiscResultFromError(ERROR_NOT_ENOUGH_MEMORY);
  IsoFile* file = nullptr;
  if (iso_image_add_new_file(state.image, folder, names.back().c_str(), stream, &file) < 0) return kDiscFailed;
  SetTimes(reinterpret_cast<IsoNode*>(file), modified);
  ++state.revision;
  return kDiscOk;
}

// Searches depth first and stops at the first file. Empty folders do not count, and a folder that
// cannot be listed counts as having none.
bool TreeHasFiles(IsoDir* dir) {
  IsoDirIter* children = nullptr;
  if (iso_dir_get_children(dir, &children) < 0) return false;
  bool found = false;
  IsoNode* node = nullptr;
  while (!found && iso_dir_iter_next(children, &node) == 1) {
    const IsoNodeType type = iso_node_get_type(node);
    found = type == LIBISO_FILE || (type == LIBISO_DIR && TreeHasFiles(reinterpret_cast<IsoDir*>(node)));
  }
  iso_dir_iter_free(children);
  return found;
}

bool LabelFits(std::string_view label) {
  if (label.size() > kMaxLabelLength) return false;
  for (const char c : label)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return label.empty() || !MultiByteToWide(label, CP_UTF8, MB_ERR_INVALID_CHARS).empty();
}

}  // namespace

// The state is shared with each ImageResult, so a result can outlive the DiscImage it came from.
DiscImage::DiscImage() : state_(std::make_shared<ImageState>()) {
  state_->fileSystems = kDiscIso9660 | kDiscJoliet;
}

DiscImage::~DiscImage() = default;

DiscResult DiscImage::SetVolumeLabel(std::string_view label) {
  if (!LabelFits(label)) return kDiscBadName;
  state_->label = label;
  iso_image_set_volume_id(state_->image, state_->label.c_str());
  ++state_->revision;
  return kDiscOk;
}

std::string DiscImage::VolumeLabel() const { return state_->label; }

DiscResult DiscImage::SetFileSystems(DWORD fileSystems) {
  // ISO 9660 is compulsory: 1 and 3 pass, while 0, 2 (Joliet alone) and any higher bit are
  // refused.
  if (!(fileSystems & kDiscIso9660) || (fileSystems & ~(kDiscIso9660 | kDiscJoliet)))
    return kDiscInvalidArgument;
  state_->fileSystems = fileSystems;
  ++state_->revision;
  return kDiscOk;
}

DWORD DiscImage::FileSystems() const { return state_->fileSystems; }

DiscResult DiscImage::ImportFrom(Recorder& recorder) {
  // The binding is tested as well as the root, because an imported session may itself be empty.
  if (state_->binding || iso_dir_get_children_count(iso_image_get_root(state_->image)) > 0)
    return kDiscInvalidArgument;
  MediumInfo medium;
  const DiscResult queried = recorder.QueryMedium(&medium);
  if (!DiscSucceeded(queried)) return queried;
  if (!medium.present) return kDiscNotReady;
  if (medium.status & kMediumDamaged) return DamagedMediumResult(medium);
  if (medium.heuristicallyBlank || medium.closedSessions == 0) return kDiscNoSessionToImport;
  DiscResult result = kDiscOk;
  std::shared_ptr<disc_detail::GrabbedDrive> grab =
      disc_detail::GrabbedDrive::Grab(recorder.device_->MediumAddress(), &result, true);
  if (!grab) return result;
  // Does not wait: if the drive is in use the caller gets kDiscBusy at once.
  std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
  if (!busy.owns_lock()) return kDiscBusy;
  isoburn_read_opts* options = nullptr;
  if (isoburn_ropt_new(&options, 0) <= 0) return kDiscFailed;
  isoburn_ropt_set_extensions(options, isoburn_ropt_noaaip | isoburn_ropt_noacl | isoburn_ropt_noea |
                                           isoburn_ropt_nomd5 | isoburn_ropt_preferjoliet |
                                           isoburn_ropt_joliet_stripped);
  isoburn_ropt_set_input_charset(options, const_cast<char*>("UTF-8"));
  IsoImage* loaded = nullptr;
  const int read = isoburn_read_image(grab->drive(), options, &loaded);
  isoburn_ropt_destroy(&options, 0);
  if (read <= 0 || !loaded) {
    if (loaded) iso_image_unref(loaded);
    grab->setAttachedImage(nullptr);
    return kDiscMediumDamaged;
  }
  // From here the state holds the reference isoburn_read_image returned, so the previous empty
  // image must be released before its pointer is overwritten.
  grab->setAttachedImage(loaded);
  iso_image_unref(state_->image);
  state_->image = loaded;
  // A label set before the import wins over the one on the medium.
  if (state_->label.empty()) {
    const char* label = iso_image_get_volume_id(loaded);
    state_->label = label ? label : "";
  } else {
    iso_image_set_volume_id(loaded, state_->label.c_str());
  }
  // The binding keeps the grabbed drive alive, and with it the mutex that the local lock still
  // holds until return.
  state_->binding = disc_detail::ImageBinding{std::move(grab), recorder.uniqueId(),
                                              recorder.device_->MediumIdentity(), medium.nextWritableAddress};
  ++state_->revision;
  return kDiscOk;
}

DiscResult DiscImage::AddFolder(std::string_view discPath) {
  std::vector<std::string> names;
  if (!SplitDiscPath(discPath, &names)) return kDiscBadName;
  IsoDir* folder = nullptr;
  bool created = false;
  const DiscResult result = Folders(*state_, names, names.size(), &folder, &created);
  if (result != kDiscOk) return result;
  // Any folder made counts as success: "\A\B" with only "A" present gives kDiscOk. The root needs
  // no folder, so it gives kDiscFolderExists.
  return created ? kDiscOk : kDiscFolderExists;
}

DiscResult DiscImage::AddFile(std::string_view discPath, std::string_view sourcePath, IfFileExists ifExists) {
  std::unique_ptr<DiscStream> content = OpenFileStream(sourcePath);
  if (!content) return DiscResultFromError(GetLastError());
  struct stat info {};
  const std::string posix = ToPosixPath(sourcePath);
  // A source whose times cannot be read is dated now rather than refused.
  const time_t modified = ::stat(posix.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
  return AddContent(*state_, discPath, std::move(content), modified, ifExists);
}

DiscResult DiscImage::AddFile(std::string_view discPath, std::unique_ptr<DiscStream> content, IfFileExists ifExists) {
  if (!content) return kDiscInvalidArgument;
  return AddContent(*state_, discPath, std::move(content), std::time(nullptr), ifExists);
}

bool DiscImage::HasFiles() const { return TreeHasFiles(iso_image_get_root(state_->image)); }

void DiscImage::SetFreeBlockLimit(DWORD blocks) {
  state_->freeBlockLimit = blocks;
  ++state_->revision;
}

DWORD DiscImage::FreeBlockLimit() const { return state_->freeBlockLimit; }

DiscResult DiscImage::CreateResult(std::unique_ptr<ImageResult>* result) {
  result->reset();
  const DWORD startLba = state_->binding ? state_->binding->nextWritableAddress : 0;
  const DWORD sectors = disc_detail::ImageSectors(*state_, startLba);
  if (sectors == 0) return kDiscFailed;
  // A limit of 1000 accepts 1000 sectors and refuses 1001.
  if (state_->freeBlockLimit && sectors > state_->freeBlockLimit) return kDiscMediumFull;
  result->reset(new ImageResult(state_, state_->revision, startLba, sectors));
  return kDiscOk;
}

DiscResult DiscImage::WriteImageFile(std::string_view path) {
  std::unique_ptr<ImageResult> image;
  const DiscResult created = CreateResult(&image);
  if (!DiscSucceeded(created)) return created;
  const std::string posix = ToPosixPath(path);
  if (posix.empty()) return DiscResultFromError(GetLastError());
  AtomicFile file(posix);
  if (!file.Open()) return DiscResultFromError(GetLastError());
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const LONGLONG got = image->Read(buffer.data(), buffer.size());
    if (got < 0) return DiscResultFromError(GetLastError());
    if (got == 0) break;
    if (!file.Write(buffer.data(), static_cast<std::size_t>(got))) return DiscResultFromError(GetLastError());
  }
  // Reached only after Read has returned 0; each error returns earlier, without committing.
  return file.Commit() ? kDiscOk : DiscResultFromError(GetLastError());
}

ImageResult::ImageResult(std::shared_ptr<disc_detail::ImageState> state, unsigned revision, DWORD startLba,
                         DWORD sectors)
    : state_(std::move(state)), revision_(revision), startLba_(startLba), sectors_(sectors) {}

ImageResult::~ImageResult() = default;

// Widened before multiplying: 2097152 sectors of 2048 bytes are 4294967296 bytes, which would wrap
// to 0 in 32 bits.
ULONGLONG ImageResult::Size() const { return static_cast<ULONGLONG>(sectors_) * 2048; }

LONGLONG ImageResult::Read(void* buffer, std::size_t size) {
  if (state_->revision != revision_) return SetLastError(ERROR_INVALID_DATA), -1;
  if (!reader_) {
    // Cleared only when a new reader starts, so a source failure is reported by every later Read
    // until Rewind.
    state_->failure->error = 0;
    DiscResult result = kDiscOk;
    reader_ = std::make_unique<disc_detail::ImageReader>(*state_, startLba_, &result);
    if (!DiscSucceeded(result)) {
      reader_.reset();
      return SetLastError(ERROR_READ_FAULT), -1;
    }
  }
  // At most 1 MiB per call, which also keeps the size within int; callers must loop until 0.
  const int got = reader_->Read(static_cast<unsigned char*>(buffer), static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
  // A source that failed left zeros in the image: no stream of it is usable.
  if (const DWORD failed = state_->failure->error) return SetLastError(failed), -1;
  if (got < 0) return SetLastError(ERROR_READ_FAULT), -1;
  return got;
}

// The next Read builds a new reader at the session's start. False means the image has changed, and
// a new result is needed.
bool ImageResult::Rewind() {
  reader_.reset();
  return state_->revision == revision_;
}

}  // namespace platform
