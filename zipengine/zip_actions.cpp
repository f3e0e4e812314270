// dzip: add a member from memory, zip a file back, pack a memory block; item-list backups and
// repair have files of their own.

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <vector>

#include "platform/base/path_map.h"
#include "zipengine/archive_repair.h"
#include "zipengine/archive_writer.h"
#include "zipengine/directory_cache.h"
#include "zipengine/item_list.h"
#include "zipengine/item_list_backup.h"
#include "zipengine/member_path.h"
#include "zipengine/result_codes.h"
#include "zipengine/stream_transfer.h"
#include "zipengine/zip_command.h"

namespace zipengine {
namespace {

// A file to store, and the name it gets in the archive.
struct FileItem {
  std::string posixPath;
  std::string memberName;
};

// The result points into `password`, which the caller owns and must keep alive until the member is
// written. The pointer is set only when encryption is asked for and the password is not empty. The
// time is the current one; a caller that stores a file overrides it afterwards.
NewMember DescribeMember(const ZipCommand& command, std::string name, std::string& password) {
  NewMember described;
  described.name = std::move(name);
  described.modifiedTime = static_cast<std::int64_t>(std::time(nullptr));
  described.level = command.level;
  described.encryption = command.encryptionMethod;
  if (command.encrypt && command.password != nullptr && command.password[0] != '\0') {
    password = command.password;
    described.password = &password;
  }
  return described;
}

// True means go on: the callback's nonzero for cancel is turned round here. A name too long for
// the buffer is cut in the shown text only.
bool Status(const ZipCommand& command, std::size_t number, std::size_t count, const std::string& name) {
  if (!command.statusCallback) return true;
  char text[4352];
  std::snprintf(text, sizeof text, "Adding %zu of %zu - %s", number, count, name.c_str());
  return command.statusCallback(text, 0, command.statusContext) == 0;
}

// Rewrites the archive at `archivePath` (or makes it): existing members keep their bytes except
// those named in `replaced`; `addNew` then writes the new members. The archive is replaced only
// when everything was written.
template <typename AddNew>
int RewriteArchive(const ZipCommand& command, const std::vector<std::string>& replaced, AddNew addNew) {
  const std::string target = platform::ToPosixPath(command.archivePath ? command.archivePath : "");
  if (target.empty()) return kZipCannotCreate;
  OpenArchive existing;
  const int opened = OpenArchiveFile(target, existing);
  // A missing archive is no error: there is then nothing to copy, and the new members make up the
  // whole archive. Other failures are translated, as the caller expects zip codes and not unzip
  // codes.
  if (opened != kUnzipOk && opened != kUnzipArchiveMissing) {
    return opened == kUnzipCannotOpen ? kZipCannotOpen : kZipInvalid;
  }
  ArchiveWriter writer;
  // errno is read at once, before another call can change it; a full disk gets a code of its own.
  if (!writer.OpenFile(target)) return errno == ENOSPC ? kZipWriteFailed : kZipCannotCreate;
  std::string comment;
  if (existing.directory) {
    comment = existing.directory->comment;
    for (const ZipMember& member : existing.directory->members) {
      bool drop = false;
      // A member is dropped when it matches one of the new names, so the new one takes its place
      // instead of standing beside it.
      for (const std::string& name : replaced) drop = drop || SameMemberName(name, member.Name());
      if (drop) continue;
      if (int result = writer.CopyMember(*existing.file, member); result != kZipOk) return result;
    }
  }
  // New members follow the copied ones. An error or a cancel returns before Finish, which leaves
  // the old archive in place.
  if (int result = addNew(writer); result != kZipOk) return result;
  // Without a new comment the existing archive's comment is carried over.
  if (command.storeComment && command.comment) comment = command.comment;
  const int result = writer.Finish(comment);
  // Done whether or not Finish succeeded, so that no later call works from a cached directory of
  // the old file.
  ForgetDirectory(target);
  return result;
}

int AddFromMemory(const ZipCommand& command) {
  if (command.items == nullptr || command.items[0] == '\0') return kZipNothingToAdd;
  // Null data with length 0 passes and makes an empty member.
  if (command.memberData == nullptr && command.memberLength > 0) return kZipNothingToAdd;
  std::string name = command.items;
  // Members are stored with '/', so "a\b.txt" becomes "a/b.txt"; the status text below turns it
  // back for display.
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::string password;
  const NewMember described = DescribeMember(command, name, password);
  // Asked before the archive is opened, so a cancel here costs no work.
  if (!Status(command, 1, 1, BackslashName(name))) return kZipCancelled;
  return RewriteArchive(command, {name}, [&](ArchiveWriter& writer) {
    return writer.AddFromMemory(described, static_cast<const std::uint8_t*>(command.memberData),
                                command.memberLength);
  });
}

// Works in two passes: every path is resolved to its member name first, because RewriteArchive
// needs the full list of names to drop before it copies the old members. Only then are the files
// opened and added, one at a time.
int ReplaceFromFiles(const ZipCommand& command) {
  std::vector<FileItem> files;
  std::vector<std::string> names;
  for (const std::string& path : SplitItemList(command.items ? command.items : "")) {
    std::string posix = platform::ToPosixPath(path);
    if (posix.empty()) return kZipCannotOpen;
    const std::size_t slash = posix.rfind('/');
    // Only the last path component becomes the member name; the folders are not stored.
    std::string name = platform::ToWindowsName(slash == std::string::npos ? posix : posix.substr(slash + 1));
    // Copied here, before the next line moves the name away.
    names.push_back(name);
    files.push_back({std::move(posix), std::move(name)});
  }
  if (files.empty()) return kZipNothingToAdd;
  return RewriteArchive(command, names, [&](ArchiveWriter& writer) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      int error = 0;
      auto source = FileSource::Open(files[i].posixPath, error);
      // The casts give every return the type int, which the lambda's deduced return type requires.
      if (!source) return static_cast<int>(kZipCannotOpen);
      // Declared before `described`, which may point to it, and alive until AddFromSource is done.
      std::string password;
      NewMember described = DescribeMember(command, files[i].memberName, password);
      // Replaces the current time that DescribeMember filled in with the file's own.
      described.SetModified(source->Modified());
      described.unixMode = source->UnixMode();
      if (!Status(command, i + 1, files.size(), files[i].memberName)) return static_cast<int>(kZipCancelled);
      const std::string shown = files[i].posixPath;
      const int result = writer.AddFromSource(described, *source, [&](std::uint32_t percent) {
        // Without a callback the answer is 0, which goes on.
        return command.progressCallback ? command.progressCallback(shown.c_str(), percent, command.progressContext)
                                        : 0;
      });
      if (result != kZipOk) return result;
    }
    return static_cast<int>(kZipOk);
  });
}

// Source and target lie behind the same callback: the source is read through StreamSource, and the
// finished archive goes back through WriteToStream.
int PackMemory(const ZipCommand& command) {
  if (command.memoryStream == nullptr || command.memoryStream->callback == nullptr) return kZipNothingToAdd;
  const MemoryStream& stream = *command.memoryStream;
  // Packed in chunks straight from the caller's memory: a catalog's entry block is never copied.
  StreamSource source(stream);
  if (!source.Measure()) return kZipOutOfMemory;
  std::string password;
  // A null or empty `items` gives the member the name "ZIPINFO".
  const NewMember described = DescribeMember(command, command.items && command.items[0] ? command.items : "ZIPINFO", password);
  ArchiveWriter writer;
  // The archive is built in the writer's own memory, so the target receives nothing unless packing
  // and Finish both succeeded.
  writer.OpenMemory();
  if (int result = writer.AddFromSource(described, source, {}); result != kZipOk) return result;
  if (int result = writer.Finish(""); result != kZipOk) return result;
  // Refers to the writer's buffer, so the writer must outlive the write below.
  const std::string& bytes = writer.Bytes();
  return WriteToStream(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())
             ? kZipOk
             : kZipWriteFailed;
}

// Picks the handler by action. Action 4 stands for two jobs: a repair when either pass flag is
// set, otherwise a backup like action 3.
int RunZip(const ZipCommand& command) {
  switch (command.action) {
    case kZipAddFromMemory:
      return AddFromMemory(command);
    case kZipZipBack:
      return ReplaceFromFiles(command);
    case kZipUpdate:
      return RunItemListBackup(command);
    case kZipItemList:
      if (!command.repairFirstPass && !command.repairSecondPass) return RunItemListBackup(command);
      return command.itemFeed == nullptr ? RepairArchive(command) : kZipInvalid;  // a repair stores no fed items
    case kZipPackMemory:
      return PackMemory(command);
    default:
      return kZipNotCompleted;
  }
}

}  // namespace

// Turns standard exceptions from the work below into result codes, so callers need only check the
// return value. The bad_alloc handler must come first: it derives from std::exception, and the
// general handler would otherwise take it and report kZipNotCompleted.
int dzip(ZipCommand* command) {
  if (command == nullptr) return kZipInvalid;
  try {
    return RunZip(*command);
  } catch (const std::bad_alloc&) {
    return kZipOutOfMemory;
  } catch (const std::exception&) {
    return kZipNotCompleted;
  }
}

}  // namespace zipengine
