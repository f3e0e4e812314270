/*
 * Rebuilds the folder that an emulated recorder's drive letter shows. RefreshReadBackView decides
 * whether there is a written medium to show, and ExtractNewestSession copies its tree through
 * CopyTree and CopyContent into a fresh folder. The drive entry and the stored record are then
 * switched over before the old folder goes. A directory or file that fails to copy discards the
 * whole new folder, and the letter is left with an empty root.
 */
#include "platform/disc/read_back_view.h"

#include "platform/base/drive_table.h"
#include "platform/base/state_root.h"
#include "platform/disc/media_file_tree.h"
#include "platform/disc/media_file_probe.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::disc_detail {

namespace {

namespace fs = std::filesystem;

// A name read from a medium that could climb out of the folder is left out.
bool SafeName(const char* name) {
  const std::string text = name ? name : "";
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

void SetTimes(const std::string& path, const IsoNode* node) {
  const timespec times[2] = {{iso_node_get_atime(node), 0}, {iso_node_get_mtime(node), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool CopyContent(IsoFile* file, const std::string& path) {
  IsoStream* stream = iso_file_get_stream(file);
  if (!stream || iso_stream_open(stream) < 0) return false;
  // O_EXCL makes a second entry of the same name fail the copy instead of overwriting the first.
  // Mode 0444 leaves the file read-only, yet this descriptor can still write to it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
  bool copied = fd >= 0;
  std::vector<char> buffer(1 << 16);
  while (copied) {
    const int got = iso_stream_read(stream, buffer.data(), buffer.size());
    if (got == 0) break;
    // A read error (negative) or a short write ends the loop as a failure; the partial file stays
    // until ExtractNewestSession removes the folder.
    copied = got > 0 && ::write(fd, buffer.data(), got) == got;
  }
  if (fd >= 0) ::close(fd);
  iso_stream_close(stream);
  return copied;
}

bool CopyTree(IsoDir* dir, const std::string& folder) {
  IsoDirIter* children = nullptr;
  if (iso_dir_get_children(dir, &children) < 0) return false;
  bool copied = true;
  IsoNode* node = nullptr;
  while (copied && iso_dir_iter_next(children, &node) == 1) {
    const char* name = iso_node_get_name(node);
    if (!SafeName(name)) continue;
    const std::string path = folder + "/" + name;
    switch (iso_node_get_type(node)) {
      case LIBISO_DIR:
        copied = ::mkdir(path.c_str(), 0755) == 0 && CopyTree(reinterpret_cast<IsoDir*>(node), path);
        break;
      case LIBISO_FILE:
        copied = CopyContent(reinterpret_cast<IsoFile*>(node), path);
        break;
      default:
        // Goes on with the while loop and so skips SetTimes, because no path was created for this
        // node.
        continue;  // nothing a Joliet reader would show
    }
    // Comes after the children are copied, since creating entries in a directory renews its
    // modification time.
    if (copied) SetTimes(path, node);
  }
  iso_dir_iter_free(children);
  return copied;
}

// The newest session's files in a new folder below the recorder's; empty when they cannot be read.
std::string ExtractNewestSession(const std::string& mediaFile, const std::string& recorderDir) {
  IsoImage* image = LoadNewestTree(mediaFile);
  if (!image) return {};
  std::string folder = recorderDir + "/view-XXXXXX";
  // mkdtemp replaces the six X in place and creates the folder with mode 0700, which the chmod
  // below opens to other users for reading.
  bool copied = EnsureFolder(recorderDir) && ::mkdtemp(folder.data()) != nullptr;
  if (copied) {
    ::chmod(folder.c_str(), 0755);
    copied = CopyTree(iso_image_get_root(image), folder);
  }
  iso_image_unref(image);
  if (copied) return folder;
  std::error_code error;
  fs::remove_all(folder, error);
  return {};
}

}  // namespace

void RefreshReadBackView(RecorderRecord& recorder) {
  std::string view;
  std::string label;
  if (!recorder.trayOpen && !recorder.mediaFile.empty()) {
    std::optional<MediumRecord> medium = LoadMediumRecord(recorder.mediaFile);
    if (medium && RefreshMediumRecord(recorder.mediaFile, &*medium) &&
        medium->condition == MediaCondition::Written) {
      view = ExtractNewestSession(recorder.mediaFile, RecorderDir(recorder.id));
      label = medium->label;
    }
  }
  // The order matters: the letter and the record move to the new view first and the old folder is
  // removed last, so the letter is not pointed at a folder already being deleted.
  const std::string old = recorder.view;
  recorder.view = view;
  if (recorder.letter) {
    UpdateDrive(recorder.letter, [&](DriveEntry& drive) {
      drive.root = view;
      drive.label = label;
    });
  }
  StoreRecorderRecord(recorder);
  if (!old.empty() && old != view) {
    std::error_code error;
    fs::remove_all(old, error);
  }
}

}  // namespace platform::disc_detail
