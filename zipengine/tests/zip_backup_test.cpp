// Item-list backups as the run engine calls them: callbacks and their transcripts, options,
// update, parallel packing, split sets against the peers, spanning onto a removable drive, and
// repair of damaged archives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "zipengine/backup_items.h"
#include "zipengine/chunk_deflate.h"
#include "zipengine/directory_cache.h"
#include "zipengine/entry_info.h"
#include "zipengine/item_feed.h"
#include "zipengine/parallel_packer.h"
#include "zipengine/result_codes.h"
#include "zipengine/source_folder.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

// Everything the engine told the caller, in order.
struct Transcript {
  std::vector<std::string> status;
  std::vector<std::string> progress;  // "<name> <percent>"
  std::vector<std::string> messages;  // "<type> <a> <b> <name>"
  std::vector<std::string> itemSources;
  int cancelAtStatus = -1;            // answer "stop" to this status text (0-based)
  int cancelAtProgress = -1;          // and to this progress call
  int messageAnswer = 1;
  std::string logPath;
};

int OnStatus(const char* text, std::uint32_t, void* context) {
  auto* t = static_cast<Transcript*>(context);
  t->status.push_back(text);
  return static_cast<int>(t->status.size()) - 1 == t->cancelAtStatus ? 1 : 0;
}

int OnProgress(const char* name, std::uint32_t percent, void* context) {
  auto* t = static_cast<Transcript*>(context);
  t->progress.push_back(std::string(name) + " " + std::to_string(percent));
  return static_cast<int>(t->progress.size()) - 1 == t->cancelAtProgress ? 1 : 0;
}

int OnMessage(std::uint32_t type, std::uint32_t, std::int32_t a, std::int32_t b, char* name, char*, void* context) {
  auto* t = static_cast<Transcript*>(context);
  t->messages.push_back(std::to_string(type) + " " + std::to_string(a) + " " + std::to_string(b) + " " + name);
  if (type == kMessageTextRequest && a == kTextLogPath) std::snprintf(name, kMessageTextSize, "%s", t->logPath.c_str());
  if (type == kMessageTextRequest && a == kTextStartLine) std::snprintf(name, kMessageTextSize, "--- ZIP Started - %%s ---");
  if (type == kMessageTextRequest && a == kTextLogLine) std::snprintf(name, kMessageTextSize, "%%s  %%s");
  if (t->messages.size() > 10) return kAnswerCancel;  // stops an engine that keeps asking
  return type == kMessageVolumeName ? 6 : t->messageAnswer;
}

// The stored-name rule of the by-path naming: the last ':' becomes '_', separators stay; a
// source named "skip.txt" gets the lone "/" that keeps it out.
int NameByPath(ZipItem* item, void* context) {
  auto* t = static_cast<Transcript*>(context);
  t->itemSources.push_back(item->sourcePath);
  std::string name = item->sourcePath;
  if (name.find("skip.txt") != std::string::npos) {
    std::strcpy(item->storedName, "/");
    return 0;
  }
  const std::size_t colon = name.rfind(':');
  if (colon != std::string::npos) name[colon] = '_';
  std::snprintf(item->storedName, sizeof item->storedName, "%s", name.c_str());
  return 0;
}

// A last component with wildcards is a pattern, not a name: it is put after the mapped folder.
std::string Quoted(const std::vector<std::string>& posixPaths) {
  std::string items;
  for (const std::string& p : posixPaths) {
    const std::size_t slash = p.rfind('/');
    const bool pattern = p.find_first_of("*?", slash) != std::string::npos;
    const std::string path = pattern ? Win(p.substr(0, slash)) + "\\" + p.substr(slash + 1) : Win(p);
    items += (items.empty() ? "\"" : " \"") + path + "\"";
  }
  return items;
}

struct Backup {
  ZipCommand command;
  Transcript transcript;
  std::string archive;
  std::string items;
  explicit Backup(const std::string& posixArchive, const std::vector<std::string>& paths) {
    archive = Win(posixArchive);
    items = Quoted(paths);
    InitZipCommand(command);
    command.action = kZipItemList;
    command.archivePath = archive.c_str();
    command.items = items.c_str();
    command.level = 6;
    command.optionWord = 0x2000 | 0x0002 | 0x0040 | kZipOptionNewArchive;
    command.statusCallback = OnStatus;
    command.statusContext = &transcript;
    command.progressCallback = OnProgress;
    command.progressContext = &transcript;
    command.messageCallback = OnMessage;
    command.messageContext = &transcript;
  }
  int Run() { return dzip(&command); }
};

std::vector<std::string> MemberNames(const std::string& archive) {
  const std::string a = Win(archive);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipTest;
  c.archivePath = a.c_str();
  std::vector<std::string> names;
  if (dunzip(&c) != kUnzipOk) return names;
  ArchiveEntry entry;
  c.action = kUnzipEntryInfo;
  c.entry = &entry;
  for (std::uint32_t i = 0, n = c.memberCount; i < n; ++i) {
    c.entryIndex = static_cast<std::int32_t>(i);
    if (dunzip(&c) == kUnzipOk) names.push_back(entry.name.data());
  }
  return names;
}

// The central directory of an archive; without members when it cannot be read.
CentralDirectory DirectoryOf(const std::string& archive) {
  CentralDirectory directory;
  int error = 0;
  auto file = FileSource::Open(archive, error);
  if (!file || ReadCentralDirectory(*file, directory) != kUnzipOk) directory.members.clear();
  return directory;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list) {
    if (s.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ItemListBackup, CallbackTranscriptFollowsTheItemList) {
  const std::string root = hgtest::MakeTempDir("transcript");
  const std::string tree = MakeSampleTree(root);
  hgtest::WriteFile(tree + "/skip.txt", "left out");
  const std::vector<std::string> paths = {tree + "/docs/text.txt", tree + "/data.bin", tree + "/skip.txt",
                                          tree + "/zero.txt", tree + "/empty/"};
  Backup b(root + "/set.zip", paths);
  b.command.perFileCallback = NameByPath;
  b.command.perFileContext = &b.transcript;
  ASSERT_EQ(b.Run(), kZipOk);

  const Transcript& t = b.transcript;
  ASSERT_EQ(t.status.size(), 6u);
  EXPECT_EQ(t.status[0], "Processing Item List... Please wait.");
  for (std::size_t i = 1; i < t.status.size(); ++i) {
    char verb[32];
    unsigned number = 0, count = 0;
    ASSERT_EQ(std::sscanf(t.status[i].c_str(), "%31s %u of %u", verb, &number, &count), 3) << t.status[i];
    EXPECT_EQ(number, i);
    EXPECT_EQ(count, 5u);
  }
  // The per-file callback saw every item's source path; the folder item too.
  ASSERT_EQ(t.itemSources.size(), 5u);
  EXPECT_EQ(t.itemSources[0], Win(tree + "/docs/text.txt"));
  // Progress of each stored file starts at 0 and ends at 100, under the stored name.
  const std::string textName = "C_/" + ProposedStoredName(Win(tree + "/docs/text.txt"));
  EXPECT_EQ(t.progress.front(), textName + " 0");
  EXPECT_TRUE(Contains(t.progress, textName + " 100"));
  EXPECT_FALSE(Contains(t.progress, "skip.txt"));

  const std::vector<std::string> names = MemberNames(root + "/set.zip");
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "C_" + Win(tree + "/docs/text.txt").substr(2));
  EXPECT_FALSE(Contains(names, "skip.txt"));
  EXPECT_TRUE(Contains(names, "empty\\"));
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq " + Quote(root + "/set.zip")), 0);
  }
}

// What a Linux source may hold beyond plain files: a name with a backslash, links of every kind
// (stored as links, never followed), and times outside 1970-2106 up to the file system's last.
// Our engine and 7-Zip give all of it back; the catalog entry shows the far year.
TEST(ItemListBackup, LinksOddNamesAndFarTimesRoundTrip) {
  const std::string root = hgtest::MakeTempDir("hostile");
  const std::string tree = root + "/tree";
  ASSERT_EQ(Shell("mkdir -p " + Quote(tree + "/sub") + " && cd " + Quote(tree) +
                  " && echo plain > plain.txt && echo odd > 'back\\slash.txt' && echo in > sub/in.txt"
                  " && echo old > old.txt && echo far > far.txt && echo late > late.txt"
                  " && ln -s plain.txt tofile && ln -s sub todir && ln -s nowhere dangling && ln -s loop loop"
                  " && TZ=UTC touch -d '1960-03-01 12:00:00.5' old.txt && TZ=UTC touch -d '2108-06-01 12:00:00' far.txt"
                  " && TZ=UTC touch -d '2040-06-01 12:00:00' late.txt"
                  " && echo later > later.txt && TZ=UTC touch -d '2300-06-01 12:00:00.25' later.txt"
                  " && TZ=UTC touch -h -d '1999-09-09 09:09:09' tofile"),
            0);
  const struct {
    const char* name;
    const char* linkText;  // null for a file
    std::int64_t seconds;  // 0: not checked
    const char* year;      // as the catalog entry shows it
    bool extendedField;
  } rows[] = {
      {"plain.txt", nullptr, 0, "", true},
      {"back\\slash.txt", nullptr, 0, "", true},
      {"old.txt", nullptr, -310392000, "1960", false},
      {"far.txt", nullptr, 4367995200, "2108", false},
      {"late.txt", nullptr, 2222164800, "2040", true},
      {"later.txt", nullptr, 10426881600, "2300", false},  // past the 64-bit count of nanoseconds
      {"tofile", "plain.txt", 936868149, "1999", true},
      {"todir", "sub", 0, "", true},
      {"dangling", "nowhere", 0, "", true},
      {"loop", "loop", 0, "", true},
  };
  std::vector<std::string> paths;
  for (const auto& row : rows) paths.push_back(tree + "/" + row.name);
  Backup b(root + "/set.zip", paths);
  ASSERT_EQ(b.Run(), kZipOk);

  const CentralDirectory directory = DirectoryOf(root + "/set.zip");
  ASSERT_EQ(directory.members.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const ZipMember& member = directory.members[i];
    const std::string name = platform::ToWindowsName(rows[i].name);
    EXPECT_TRUE(member.Name().ends_with("/" + name)) << member.Name();
    EXPECT_EQ(member.IsSymlink(), rows[i].linkText != nullptr) << name;
    if (rows[i].linkText != nullptr) {
      EXPECT_EQ(member.method, 0) << name;
      EXPECT_EQ(member.uncompressedSize, std::strlen(rows[i].linkText)) << name;
    }
    EXPECT_EQ(member.timeSource, TimeSource::kNtfs) << name;
    EXPECT_EQ(member.extraWithoutZip64.View().find("UT\x05") != std::string::npos, rows[i].extendedField) << name;
    if (rows[i].seconds != 0) {
      EXPECT_EQ(member.ModifiedTime(), rows[i].seconds) << name;
      ArchiveEntry entry;
      FillArchiveEntry(member, i, entry);
      EXPECT_NE(std::string(entry.timeText.data()).find(rows[i].year), std::string::npos) << entry.timeText.data();
    }
  }

  std::vector<std::string> restored = {root + "/ours"};
  ASSERT_EQ(ExtractAll(root + "/set.zip", restored[0]), kUnzipOk);
  if (hgtest::HaveProgram("7z")) {
    restored.push_back(root + "/7z");
    ASSERT_EQ(Shell("7z x -y -o" + Quote(restored[1]) + " " + Quote(root + "/set.zip") + " >/dev/null"), 0);
  }
  for (const std::string& out : restored) {
    const bool ours = out == restored[0];
    for (const auto& row : rows) {
      const std::string original = tree + "/" + row.name;
      // Other tools restore a name as it is stored: a backslash as U+F05C.
      const std::string back =
          out + tree + "/" + (ours ? row.name : platform::ToArchiveName(platform::ToWindowsName(row.name)));
      struct stat was {}, is {};
      ASSERT_EQ(::lstat(back.c_str(), &is), 0) << back;
      ASSERT_EQ(::lstat(original.c_str(), &was), 0);
      EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec) << back;
      if (ours) {
        EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec / 100 * 100) << back;  // 100-ns steps
      }
      if (row.linkText != nullptr) {
        ASSERT_TRUE(S_ISLNK(is.st_mode)) << back;
        EXPECT_EQ(std::filesystem::read_symlink(back).string(), row.linkText) << back;
      } else {
        EXPECT_EQ(hgtest::ReadFile(back), hgtest::ReadFile(original)) << back;
      }
    }
  }
}

// Names leave with their real characters, but a backslash keeps its stand-in U+F05C and a
// stand-in standing for itself its escape: our engine gives every file back under its own name,
// Info-ZIP and 7-Zip under the stored one (unzip keeps control characters with -^ only). Two
// names never meet in one member. Members named in the form of earlier versions, with the
// stand-ins of every such character, restore with the real characters.
TEST(ItemListBackup, NamesAreStoredWithTheirRealCharactersAndComeBackAsThemselves) {
  const std::string root = hgtest::MakeTempDir("names");
  const std::string tree = root + "/tree";
  std::filesystem::create_directories(tree);
  const std::vector<std::string> names = {"co:lon.txt",        "st*r?.txt",          "\"q\" <a>|b.txt",
                                          "new\nline.txt",     "tab\there",          "\u00e9t\u00e9 \u65e5.txt",
                                          "lit\\pua.txt",      "lit\uF05Cpua.txt",    "co\uF03Alon.txt",
                                          "esc\uF000\uF000.txt"};
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    hgtest::WriteFile(tree + "/" + name, "bytes of " + name);
    paths.push_back(tree + "/" + name);
  }
  Backup b(root + "/set.zip", paths);
  ASSERT_EQ(b.Run(), kZipOk);

  const CentralDirectory directory = DirectoryOf(root + "/set.zip");
  ASSERT_EQ(directory.members.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string inside = platform::ToWindowsName(names[i]);
    const std::string stored = platform::ToArchiveName(inside);
    EXPECT_TRUE(directory.members[i].storedName.View().ends_with("/" + stored)) << directory.members[i].storedName.View();
    EXPECT_TRUE(directory.members[i].Name().ends_with("/" + inside)) << directory.members[i].Name();
  }

  const struct {
    std::string folder;
    std::string command;  // empty: our engine
  } tools[] = {{root + "/ours", ""},
               {root + "/unzip", "unzip -q -^ " + Quote(root + "/set.zip") + " -d " + Quote(root + "/unzip")},
               {root + "/7z", "7z x -y -o" + Quote(root + "/7z") + " " + Quote(root + "/set.zip") + " >/dev/null"}};
  for (const auto& tool : tools) {
    const bool ours = tool.command.empty();
    if (ours) {
      ASSERT_EQ(ExtractAll(root + "/set.zip", tool.folder), kUnzipOk);
    } else if (hgtest::HaveProgram(tool.command.substr(0, tool.command.find(' ')))) {
      ASSERT_EQ(Shell(tool.command), 0) << tool.command;
    } else {
      continue;
    }
    for (const std::string& name : names) {
      const std::string back = ours ? name : platform::ToArchiveName(platform::ToWindowsName(name));
      const std::string path = tool.folder + tree + "/" + back;
      EXPECT_TRUE(FileExists(path)) << path;
      if (FileExists(path)) {
        EXPECT_EQ(hgtest::ReadFile(path), "bytes of " + name) << path;
      }
    }
  }

  if (!hgtest::HaveProgram("zip")) return;
  // Info-ZIP stores these names as they are: as the members of earlier versions were named.
  const std::string earlier = root + "/earlier";
  std::filesystem::create_directories(earlier);
  const std::vector<std::string> real = {"co:lon.txt", "st*r?.txt", "\"q\" <a>|b.txt", "new\nline.txt", "back\\slash.txt"};
  for (const std::string& name : real) hgtest::WriteFile(earlier + "/" + platform::ToWindowsName(name), name);
  ASSERT_EQ(Shell("cd " + Quote(earlier) + " && zip -q ../earlier.zip *"), 0);
  ASSERT_EQ(ExtractAll(root + "/earlier.zip", root + "/earlier-out"), kUnzipOk);
  for (const std::string& name : real) EXPECT_EQ(hgtest::ReadFile(root + "/earlier-out/" + name), name) << name;
}

// A name in another code page than UTF-8 (bytes from an old disk) is stored as its bytes without
// the UTF-8 flag, which only names that are UTF-8 carry: Python's zipfile and bsdtar then open
// the whole archive, and our engine gives every name back byte for byte.
TEST(ItemListBackup, OnlyNamesThatAreUtf8CarryTheUtf8Flag) {
  const std::string root = hgtest::MakeTempDir("codepage");
  const std::string tree = root + "/tree";
  std::filesystem::create_directories(tree);
  const struct {
    std::string name;
    bool utf8;
  } rows[] = {{"plain.txt", false}, {"\xff\xfe.txt", false}, {"caf\xe9.txt", false}, {"\xc3\xa9t\xc3\xa9.txt", true}};
  std::vector<std::string> paths;
  for (const auto& row : rows) {
    hgtest::WriteFile(tree + "/" + row.name, "bytes of " + row.name);
    paths.push_back(tree + "/" + row.name);
  }
  Backup b(root + "/set.zip", paths);
  b.command.noFolderNames = 1;
  ASSERT_EQ(b.Run(), kZipOk);

  const CentralDirectory directory = DirectoryOf(root + "/set.zip");
  ASSERT_EQ(directory.members.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(directory.members[i].storedName.View(), rows[i].name);
    EXPECT_EQ((directory.members[i].flags & 0x0800) != 0, rows[i].utf8) << rows[i].name;
  }
  ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/ours"), kUnzipOk);
  for (const auto& row : rows) EXPECT_EQ(hgtest::ReadFile(root + "/ours/" + row.name), "bytes of " + row.name) << row.name;
  const std::string archive = Quote(root + "/set.zip");
  if (hgtest::HaveProgram("python3")) {
    EXPECT_EQ(hgtest::ShellOutput("python3 -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
                                  archive),
              std::to_string(std::size(rows)) + "\n");
  }
  if (hgtest::HaveProgram("bsdtar")) {
    EXPECT_EQ(Shell("mkdir " + Quote(root + "/bsdtar") + " && bsdtar -xf " + archive + " -C " + Quote(root + "/bsdtar")), 0);
    EXPECT_EQ(hgtest::ShellOutput("ls " + Quote(root + "/bsdtar") + " | wc -l"), std::to_string(std::size(rows)) + "\n");
  }
}

// Each folder is stored with its whole mode, as a file is, whether the caller's walk described
// it or not: a private folder comes back private, a shared one sticky. Without empty folders a
// folder is still stored when its mode is not the 0755 any restore gives the folders it makes.
TEST(ItemListBackup, FoldersAreStoredWithTheirOwnModes) {
  const std::string root = hgtest::MakeTempDir("modes");
  const struct {
    const char* name;
    std::uint32_t mode;
  } rows[] = {{"private", 0700}, {"group", 0750}, {"shared", 01777}, {"open", 0755}};
  std::string items;
  for (const auto& row : rows) {
    const std::string folder = root + "/tree/" + row.name;
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), row.mode), 0);
    items += (items.empty() ? "\"" : " \"") + Win(folder) + "\\\"";
  }
  std::vector<ScannedItem> scanned(std::size(rows), ScannedItem{.folder = true});
  for (const bool described : {false, true}) {
    for (const int noEmptyFolders : {0, 1}) {
      Backup b(root + "/set.zip", {});
      b.items = items;
      b.command.items = b.items.c_str();
      b.command.noEmptyFolders = noEmptyFolders;
      if (described) {
        b.command.scannedItems = scanned.data();
        b.command.scannedItemCount = scanned.size();
      }
      ASSERT_EQ(b.Run(), kZipOk);
      const CentralDirectory directory = DirectoryOf(root + "/set.zip");
      const std::size_t stored = std::size(rows) - noEmptyFolders;  // all but the 0755 one
      ASSERT_EQ(directory.members.size(), stored) << described << noEmptyFolders;
      for (std::size_t i = 0; i < stored; ++i) {
        EXPECT_EQ(directory.members[i].externalAttributes >> 16, 040000 | rows[i].mode) << rows[i].name << described;
      }
    }
  }
  if (!hgtest::HaveProgram("unzip")) return;
  ASSERT_EQ(Shell("unzip -K -q " + Quote(root + "/set.zip") + " -d " + Quote(root + "/unzip")), 0);
  for (const auto& row : rows) {
    if (row.mode == 0755) continue;
    struct stat info {};
    ASSERT_EQ(::stat((root + "/unzip" + root + "/tree/" + row.name).c_str(), &info), 0) << row.name;
    EXPECT_EQ(info.st_mode & 07777, row.mode) << row.name;
  }
}

// No two members share a name: a file whose name an earlier file of the call took (the bare
// names of files in two folders) is left out, told to the caller and logged, so that no restore
// gives one of them the other's bytes. A folder met again is the same folder, stored once.
TEST(ItemListBackup, AFileWhoseNameIsTakenIsLeftOutAndTold) {
  const std::string root = hgtest::MakeTempDir("taken");
  hgtest::WriteFile(root + "/a/readme.txt", "first");
  hgtest::WriteFile(root + "/b/readme.txt", "second");
  const std::string log = root + "/run.log";
  for (const int noFolderNames : {1, 0}) {
    SCOPED_TRACE(noFolderNames ? "bare names" : "folder named twice");
    Backup b(root + "/set.zip", {root + "/a/readme.txt", root + "/b/readme.txt", root + "/a/", root + "/a/"});
    b.transcript.logPath = Win(log);
    b.command.noFolderNames = noFolderNames;
    ASSERT_EQ(b.Run(), kZipOk);
    std::vector<std::string> names;
    for (const ZipMember& member : DirectoryOf(root + "/set.zip").members) names.emplace_back(member.Name());
    const std::string a = ProposedStoredName(Win(root + "/a"));
    const std::string b2 = ProposedStoredName(Win(root + "/b"));
    const std::vector<std::string> expected =
        noFolderNames ? std::vector<std::string>{"readme.txt"}
                      : std::vector<std::string>{a + "/readme.txt", b2 + "/readme.txt", a + "/"};
    EXPECT_EQ(names, expected);
    std::vector<std::string> told;
    for (const std::string& message : b.transcript.messages) {
      if (message.starts_with(std::to_string(kMessageNameTaken) + " ")) told.push_back(message);
    }
    EXPECT_EQ(told, noFolderNames ? std::vector<std::string>{"21 0 0 " + Win(root + "/b/readme.txt")}
                                  : std::vector<std::string>{});
  }
  EXPECT_NE(hgtest::ReadFile(log).find("Another file is backed up under its name"), std::string::npos);
}

// Two files whose paths part only after the item record's length: each would be stored under
// the same cut name, and every restore would give one file the other's bytes. Both are left
// out, each told to the caller and logged with its reason; the rest is stored.
TEST(ItemListBackup, APathLongerThanTheItemRecordIsLeftOutNeverCut) {
  const std::string root = hgtest::MakeTempDir("long");
  std::string deep = root + "/tree";
  std::string folderName;
  for (int i = 0; i < 80; ++i) folderName += "\u6587";  // 80 characters, 240 bytes
  for (int level = 0; level < 9; ++level) deep += "/" + folderName;
  std::filesystem::create_directories(deep);
  const std::vector<std::string> paths = {deep + "/first.txt", deep + "/second.txt", root + "/tree/short.txt"};
  for (const std::string& path : paths) hgtest::WriteFile(path, "bytes of " + path.substr(path.rfind('/') + 1));
  ASSERT_GT(Win(paths[0]).size(), kZipItemTextSize);

  const std::string log = root + "/run.log";
  Backup b(root + "/set.zip", paths);
  b.transcript.logPath = Win(log);
  b.command.perFileCallback = NameByPath;
  b.command.perFileContext = &b.transcript;
  ASSERT_EQ(b.Run(), kZipOk);

  const CentralDirectory directory = DirectoryOf(root + "/set.zip");
  ASSERT_EQ(directory.members.size(), 1u);
  EXPECT_TRUE(directory.members[0].Name().ends_with("/short.txt"));
  EXPECT_EQ(b.transcript.itemSources, (std::vector<std::string>{Win(paths[2])}));
  for (const std::string& path : {paths[0], paths[1]}) {
    EXPECT_TRUE(Contains(b.transcript.messages, std::to_string(kMessageNameTooLong) + " 0 0 " + Win(path))) << path;
  }
  EXPECT_NE(hgtest::ReadFile(log).find("Path too long to be backed up"), std::string::npos);
}

TEST(ItemListBackup, OptionsShapeTheArchive) {
  const std::string root = hgtest::MakeTempDir("options");
  const std::string tree = MakeSampleTree(root);
  const std::vector<std::string> paths = {tree + "/docs/deep/deeper/small.txt", tree + "/empty/",
                                          tree + "/docs/*.txt"};
  struct Case {
    int noFolderNames, noEmptyFolders;
    std::vector<std::string> expected;
  } cases[] = {
      {1, 0, {"small.txt", "text.txt"}},
      {0, 1, {ProposedStoredName(Win(tree + "/docs/deep/deeper/small.txt")),
              ProposedStoredName(Win(tree + "/docs/text.txt"))}},
      {0, 0, {ProposedStoredName(Win(tree + "/docs/deep/deeper/small.txt")),
              ProposedStoredName(Win(tree + "/empty")) + "/", ProposedStoredName(Win(tree + "/docs/text.txt"))}},
  };
  for (const Case& c : cases) {
    Backup b(root + "/o.zip", paths);
    b.command.noFolderNames = c.noFolderNames;
    b.command.noEmptyFolders = c.noEmptyFolders;
    b.command.storeComment = 1;
    b.command.comment = "weekly set";
    ASSERT_EQ(b.Run(), kZipOk);
    std::vector<std::string> expected;
    for (std::string name : c.expected) {
      for (char& ch : name) ch = ch == '/' ? '\\' : ch;
      expected.push_back(name);
    }
    EXPECT_EQ(MemberNames(root + "/o.zip"), expected) << c.noFolderNames << c.noEmptyFolders;
  }
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -z " + Quote(root + "/o.zip") + " | grep -q 'weekly set'"), 0);
  }
}

TEST(ItemListBackup, MoveAndArchiveBitTouchOnlyStoredFiles) {
  const std::string root = hgtest::MakeTempDir("move");
  for (const char* name : {"a.txt", "b.txt", "skip.txt", "old.txt"}) hgtest::WriteFile(root + "/" + name, name);
  platform::SetFileAttributes(Win(root + "/old.txt"), platform::FILE_ATTRIBUTE_NORMAL);  // archive bit off
  const std::vector<std::string> paths = {root + "/a.txt", root + "/missing.txt", root + "/skip.txt",
                                          root + "/b.txt", root + "/old.txt"};
  {
    Backup b(root + "/bits.zip", paths);
    b.command.perFileCallback = NameByPath;
    b.command.perFileContext = &b.transcript;
    b.command.optionWord |= kZipOptionArchiveBitOnly | kZipOptionClearArchiveBit;
    ASSERT_EQ(b.Run(), kZipOk);
    // The missing file was reported as gone and left out.
    EXPECT_TRUE(Contains(b.transcript.messages, "16 1 0 " + Win(root + "/missing.txt")));
    EXPECT_EQ(MemberNames(root + "/bits.zip").size(), 2u);  // a and b; old.txt had no archive bit
    auto bit = [&](const char* name) {
      return (platform::GetFileAttributes(Win(root + "/" + name)) & platform::FILE_ATTRIBUTE_ARCHIVE) != 0;
    };
    EXPECT_FALSE(bit("a.txt"));
    EXPECT_FALSE(bit("b.txt"));
    EXPECT_TRUE(bit("skip.txt"));
  }
  Backup b(root + "/move.zip", paths);
  b.command.perFileCallback = NameByPath;
  b.command.perFileContext = &b.transcript;
  b.command.moveFiles = 1;
  ASSERT_EQ(b.Run(), kZipOk);
  EXPECT_FALSE(FileExists(root + "/a.txt"));
  EXPECT_FALSE(FileExists(root + "/b.txt"));
  EXPECT_TRUE(FileExists(root + "/skip.txt"));
}

// Items the caller's walk described are taken as described, without a look at the files: the
// described size and time win over the file's, a description that disagrees with the item's
// kind drops it, and so does a clear archive bit when only such files are wanted. A link is
// still read as a link.
TEST(ItemListBackup, ScannedItemsAreTakenAsDescribed) {
  const std::string root = hgtest::MakeTempDir("scanned");
  for (const char* name : {"a.txt", "kind.txt", "bit.txt"}) hgtest::WriteFile(root + "/" + name, "abc");
  std::filesystem::create_directory(root + "/folder");
  std::filesystem::create_symlink("a.txt", root + "/link");
  const std::string items = Quoted({root + "/a.txt", root + "/kind.txt", root + "/bit.txt", root + "/link"}) +
                            " \"" + Win(root + "/folder") + "\\\"";
  std::vector<ScannedItem> scanned(5);
  scanned[0] = {.size = 7, .modified = {1, 0}};
  scanned[1] = {.folder = true};
  scanned[2] = {.archiveBit = false, .size = 3};
  scanned[3] = {.link = true};
  scanned[4] = {.folder = true, .modified = {2, 0}};
  ItemListRules rules;
  rules.archiveBitOnly = true;
  const BackupItemList taken = ExpandItemList(items, rules, scanned);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].posixPath, root + "/a.txt");
  EXPECT_EQ(taken[0].size, 7u);
  EXPECT_EQ(taken[0].modified.tv_sec, 1);
  EXPECT_TRUE(taken[1].link);
  EXPECT_EQ(taken[1].linkText, "a.txt");
  EXPECT_TRUE(taken[2].folder);
  EXPECT_EQ(taken[2].modified.tv_sec, 2);
}

// The name an item is stored under is its path without the drive or share root, '/' separated.
TEST(ItemListBackup, ProposedNamesDropTheDriveOrShareRoot) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\Data\\a.txt", "Data/a.txt"},  {"c:a.txt", "a.txt"},
      {"C:\\\\Data\\", "Data/"},          {"C:", ""},
      {"\\\\srv\\share\\Data\\a.txt", "Data/a.txt"}, {"//srv/share/a.txt", "a.txt"},
      {"\\\\srv\\share", ""},              {"\\\\srv", ""},
      {"\\Data\\a.txt", "Data/a.txt"},    {"Data\\a.txt", "Data/a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedStoredName(c.path), c.name) << c.path;
}

// The list keeps its items' texts in blocks it adds as it grows: a pattern's files, which its
// first guess does not count, keep texts as whole as the first item's.
TEST(ItemListBackup, ItemTextsStayWholeWhenTheListOutgrowsItsFirstBlock) {
  const std::string root = hgtest::MakeTempDir("many-items");
  constexpr int kFiles = 600;
  for (int i = 0; i < kFiles; ++i) hgtest::WriteFile(root + "/file-" + std::to_string(i) + ".txt", "x");
  const BackupItemList items = ExpandItemList("\"" + Win(root) + "\\*\"", ItemListRules{});
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kFiles));
  std::vector<std::string> names;
  for (const BackupItem& item : items) {
    const std::string name(item.posixPath.substr(item.posixPath.rfind('/') + 1));
    EXPECT_EQ(item.posixPath, root + "/" + name);
    EXPECT_EQ(item.sourcePath, Win(root + "/" + name));
    EXPECT_EQ(item.storedName, ProposedStoredName(Win(root + "/" + name)));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// A file that shrank after it was listed (a log rotated during the run) is stored as far as it
// was read, in whole chunks, and told to the caller; the archive stays sound, stored or deflated.
TEST(ItemListBackup, AFileThatShrankWhileReadIsStoredAsReadAndTold) {
  const std::string root = hgtest::MakeTempDir("shrank");
  std::string text;
  for (int i = 0; text.size() < 5 * kDeflateChunkSize / 2; ++i) text += "log line " + std::to_string(i) + "\n";
  const std::string log = root + "/app.log";
  hgtest::WriteFile(log, text);
  std::vector<ScannedItem> scanned(1);
  scanned[0] = {.size = 6 * kDeflateChunkSize, .modified = {1, 0}};
  for (const int level : {0, 6}) {
    Backup b(root + "/set.zip", {log});
    b.command.level = level;
    b.command.noFolderNames = 1;
    b.command.scannedItems = scanned.data();
    b.command.scannedItemCount = scanned.size();
    ASSERT_EQ(b.Run(), kZipOk) << level;
    EXPECT_TRUE(Contains(b.transcript.messages, std::to_string(kMessageFileChanged) + " 0 0 " + Win(log))) << level;
    ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk) << level;
    EXPECT_EQ(hgtest::ReadFile(root + "/out/app.log"), text.substr(0, 2 * kDeflateChunkSize)) << level;
    if (hgtest::HaveProgram("unzip")) {
      EXPECT_EQ(Shell("unzip -tqq " + Quote(root + "/set.zip")), 0) << level;
    }
  }
}

// Lines "<tag>-<number>" up to `size` bytes: which file and which part of it a stretch of
// stored bytes came from shows in them.
std::string Lines(const std::string& tag, std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += tag + "-" + std::to_string(i) + "\n";
  text.resize(size);
  return text;
}

// Sets the engine's chunk-read hook for one test, and ends it however the test ends.
struct ChunkReadHook {
  explicit ChunkReadHook(std::function<void(const std::string&, std::uint64_t)> hook) {
    SetChunkReadHookForTests(std::move(hook));
  }
  ~ChunkReadHook() { SetChunkReadHookForTests({}); }
};

// A file is read once, through one descriptor, as it was when it was opened. Changed right
// after its first chunk was read: an editor's save by rename and a swap for a link to another
// file leave the member the old file whole (never the new file's or the link target's bytes
// after the old first chunk); a write into the file itself makes its member told as changed.
TEST(ItemListBackup, AFileChangedWhileReadIsStoredWholeAsOpenedOrToldAsChanged) {
  const std::size_t size = kChunkedFrom + kDeflateChunkSize / 2;  // read in chunks
  const std::string oldText = Lines("old", size);
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& secret)> change;
    bool told;
  };
  const std::vector<Case> cases = {
      {"saved by rename",
       [&](const std::string& path, const std::string&) {
         hgtest::WriteFile(path + ".new", Lines("new", size));
         std::filesystem::rename(path + ".new", path);
       },
       false},
      {"swapped for a link",
       [](const std::string& path, const std::string& secret) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink(secret, path);
       },
       false},
      {"written to",
       [&](const std::string& path, const std::string&) {
         std::FILE* file = std::fopen(path.c_str(), "r+b");
         std::fseek(file, static_cast<long>(2 * kDeflateChunkSize), SEEK_SET);
         std::fputs("written meanwhile", file);
         std::fclose(file);
       },
       true},
  };
  for (const Case& c : cases) {
    for (const int level : {0, 6}) {
      const std::string root = hgtest::MakeTempDir("changed");
      const std::string secret = root + "/secret.bin";
      hgtest::WriteFile(secret, Lines("secret", size));
      const std::string path = root + "/data.bin";
      hgtest::WriteFile(path, oldText);
      // A write within the clock tick of the file's making would leave its time as it was.
      std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
      const ChunkReadHook hook([&](const std::string& read, std::uint64_t chunk) {
        if (read == path && chunk == 0) c.change(path, secret);
      });
      Backup b(root + "/set.zip", {path});
      b.command.level = level;
      b.command.noFolderNames = 1;
      b.command.compressionThreads = 1;  // chunks read one after the other, the first one first
      ASSERT_EQ(b.Run(), kZipOk) << c.name << level;
      const std::string changed = std::to_string(kMessageFileChanged) + " 0 0 " + Win(path);
      EXPECT_EQ(Contains(b.transcript.messages, changed), c.told) << c.name << level;
      ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk) << c.name << level;
      const std::string stored = hgtest::ReadFile(root + "/out/data.bin");
      // Compared as a whole: a difference of megabytes of lines is no use printed.
      EXPECT_TRUE(stored.compare(0, 2 * kDeflateChunkSize, oldText, 0, 2 * kDeflateChunkSize) == 0) << c.name << level;
      if (!c.told) {
        EXPECT_TRUE(stored == oldText) << c.name << level;
      }
      EXPECT_EQ(hgtest::ReadFile(root + "/set.zip").find("secret-"), std::string::npos) << c.name << level;
    }
  }
}

// A whole (small) file written to while it is read is read again; one written to at every read
// is stored as read the last time and told as changed. Each write changes the size, which a write
// within one clock tick of the last leaves the time as it was.
TEST(ItemListBackup, ASmallFileWrittenWhileReadIsReadAgainOrToldAsChanged) {
  struct Case {
    int writes;
    const char* stored;
    bool told;
  };
  for (const Case& c : {Case{1, "write +", false}, Case{100, "write ++", true}}) {
    const std::string root = hgtest::MakeTempDir("rewritten");
    const std::string path = root + "/notes.txt";
    hgtest::WriteFile(path, "first");
    int written = 0;
    const ChunkReadHook hook([&](const std::string& read, std::uint64_t) {
      if (read == path && written < c.writes) hgtest::WriteFile(path, "write " + std::string(++written, '+'));
    });
    Backup b(root + "/set.zip", {path});
    b.command.noFolderNames = 1;
    ASSERT_EQ(b.Run(), kZipOk) << c.writes;
    const std::string changed = std::to_string(kMessageFileChanged) + " 0 0 " + Win(path);
    EXPECT_EQ(Contains(b.transcript.messages, changed), c.told) << c.writes;
    ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk) << c.writes;
    EXPECT_EQ(hgtest::ReadFile(root + "/out/notes.txt"), c.stored) << c.writes;
  }
}

// The caller's walk saw regular files that are written in place before they are read (the same
// file, another size or time; one grown past the size packed whole): each is stored whole as it is
// now, as a file changed before its open always was, and none is told as changed. A pipe put in
// place of one is no longer the file listed: refused without a wait, told as changed, not stored.
TEST(ItemListBackup, FilesWrittenAfterTheyWereListedAreStoredAsTheyAreNow) {
  const std::string root = hgtest::MakeTempDir("written");
  const struct {
    const char* name;
    std::string now;
  } cases[] = {
      {"longer.txt", Lines("longer", 5000)},
      {"shorter.txt", "short"},
      {"same size.txt", "listed same size.tx_"},
      {"large now.txt", Lines("large", kChunkedFrom + 100)},
  };
  std::vector<std::string> paths;
  std::vector<ScannedItem> scanned;
  for (const auto& c : cases) {
    paths.push_back(root + "/" + c.name);
    hgtest::WriteFile(paths.back(), std::string("listed ") + c.name);
    // A write within the clock tick of the listing would leave its time as it was.
    std::filesystem::last_write_time(paths.back(), std::filesystem::last_write_time(paths.back()) - std::chrono::hours(1));
    struct stat info {};
    ASSERT_EQ(::stat(paths.back().c_str(), &info), 0);
    scanned.push_back({.size = static_cast<std::uint64_t>(info.st_size), .modified = info.st_mtim,
                       .device = info.st_dev, .inode = info.st_ino});
    hgtest::WriteFile(paths.back(), c.now);  // in place: the same file
  }
  const std::string pipe = root + "/pipe.txt";
  hgtest::WriteFile(pipe, "listed");
  struct stat info {};
  ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
  scanned.push_back({.size = 6, .modified = info.st_mtim, .device = info.st_dev, .inode = info.st_ino});
  paths.push_back(pipe);
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  Backup b(root + "/set.zip", paths);
  b.command.noFolderNames = 1;
  b.command.scannedItems = scanned.data();
  b.command.scannedItemCount = scanned.size();
  ASSERT_EQ(b.Run(), kZipOk);
  const std::string told = std::to_string(kMessageFileChanged) + " " + std::to_string(kFileNotStored) + " 0 " + Win(pipe);
  EXPECT_EQ(std::count_if(b.transcript.messages.begin(), b.transcript.messages.end(),
                          [](const std::string& message) { return message.starts_with(std::to_string(kMessageFileChanged) + " "); }),
            1);
  EXPECT_TRUE(Contains(b.transcript.messages, told));
  ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk);
  for (const auto& c : cases) {
    // Compared as a whole: a difference of megabytes of lines is no use printed.
    EXPECT_TRUE(hgtest::ReadFile(root + "/out/" + c.name) == c.now) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/out/pipe.txt"));
}

// The caller's walk saw regular files; by the time they are read one is deleted, one saved anew
// by rename and one swapped for a link to another file. The deleted one is told as gone; the
// others are no longer the files listed: nothing of them is read, and they are told as changed
// and not stored. A link is never followed, whatever the file's size.
TEST(ItemListBackup, FilesReplacedAfterTheyWereListedAreNotReadAndAreTold) {
  for (const std::size_t size : {std::size_t{100}, kChunkedFrom + 1}) {
    const std::string root = hgtest::MakeTempDir("replaced");
    const std::string secret = root + "/secret.bin";
    hgtest::WriteFile(secret, Lines("secret", size));
    std::vector<std::string> paths;
    std::vector<ScannedItem> scanned;
    for (const char* name : {"kept.txt", "gone.txt", "saved.txt", "linked.txt"}) {
      paths.push_back(root + "/" + name);
      hgtest::WriteFile(paths.back(), Lines(name, size));
      struct stat info {};
      ASSERT_EQ(::stat(paths.back().c_str(), &info), 0);
      scanned.push_back({.size = size, .device = info.st_dev, .inode = info.st_ino});
    }
    std::filesystem::remove(paths[1]);
    hgtest::WriteFile(paths[2] + ".new", Lines("new", size));
    std::filesystem::rename(paths[2] + ".new", paths[2]);
    std::filesystem::remove(paths[3]);
    std::filesystem::create_symlink(secret, paths[3]);

    Backup b(root + "/set.zip", paths);
    b.command.level = 0;
    b.command.noFolderNames = 1;
    b.command.scannedItems = scanned.data();
    b.command.scannedItemCount = scanned.size();
    ASSERT_EQ(b.Run(), kZipOk) << size;
    EXPECT_EQ(MemberNames(root + "/set.zip"), std::vector<std::string>{"kept.txt"}) << size;
    const auto told = [&](std::uint32_t type, std::int32_t a, const std::string& path) {
      return Contains(b.transcript.messages, std::to_string(type) + " " + std::to_string(a) + " 0 " + Win(path));
    };
    EXPECT_TRUE(told(kMessageFileLocked, kFileGone, paths[1])) << size;
    EXPECT_TRUE(told(kMessageFileChanged, kFileNotStored, paths[2])) << size;
    EXPECT_TRUE(told(kMessageFileChanged, kFileNotStored, paths[3])) << size;
    const std::string archive = hgtest::ReadFile(root + "/set.zip");
    EXPECT_EQ(archive.find("secret-"), std::string::npos) << size;
    EXPECT_EQ(archive.find("new-"), std::string::npos) << size;
  }
}

TEST(ItemListBackup, CancelLeavesArchiveAndSourcesAsTheyWere) {
  const std::string root = hgtest::MakeTempDir("cancel");
  const std::string tree = MakeSampleTree(root);
  const std::vector<std::string> paths = {tree + "/docs/text.txt", tree + "/data.bin", tree + "/zero.txt"};
  ASSERT_EQ(Backup(root + "/set.zip", {tree + "/zero.txt"}).Run(), kZipOk);
  const std::string before = hgtest::ReadFile(root + "/set.zip");
  Backup b(root + "/set.zip", paths);
  b.command.moveFiles = 1;
  b.transcript.cancelAtStatus = 3;
  EXPECT_EQ(b.Run(), kZipCancelled);
  EXPECT_EQ(hgtest::ReadFile(root + "/set.zip"), before);
  for (const std::string& p : paths) EXPECT_TRUE(FileExists(p)) << p;
  EXPECT_EQ(Shell("ls -A " + Quote(root) + " | grep -v -e '^set.zip$' -e '^tree$' | grep -q ."), 1);
}

// A cancel while a large file is packed ends the run without packing the rest of the file:
// only the chunks already ahead of the writer are read. The earlier archive stays as it was.
TEST(ItemListBackup, CancelDuringALargeFileLeavesItsRestUnread) {
  constexpr std::uint64_t kChunks = 128;
  struct Case {
    const char* when;
    int progressCall;  // 0: the file's start, then one a chunk written
  };
  for (const Case& c : {Case{"at the file's start", 0}, Case{"after two chunks", 2}}) {
    const std::string root = hgtest::MakeTempDir("cancel-large");
    const std::string path = root + "/large.bin";
    hgtest::WriteFile(path, "");
    std::filesystem::resize_file(path, kChunks * kDeflateChunkSize);  // sparse: quick to read
    hgtest::WriteFile(root + "/kept.txt", "kept");
    ASSERT_EQ(Backup(root + "/set.zip", {root + "/kept.txt"}).Run(), kZipOk);
    const std::string before = hgtest::ReadFile(root + "/set.zip");
    std::atomic<std::uint64_t> read{0};
    const ChunkReadHook hook([&](const std::string& file, std::uint64_t) {
      if (file == path) ++read;
    });
    Backup b(root + "/set.zip", {path});
    b.command.noFolderNames = 1;
    b.command.compressionThreads = 2;
    b.transcript.cancelAtProgress = c.progressCall;
    EXPECT_EQ(b.Run(), kZipCancelled) << c.when;
    EXPECT_LT(read.load(), kChunks / 2) << c.when;
    EXPECT_EQ(hgtest::ReadFile(root + "/set.zip"), before) << c.when;
  }
}

TEST(ItemListBackup, UpdateReplacesSameNamesAndKeepsTheRest) {
  const std::string root = hgtest::MakeTempDir("update");
  hgtest::WriteFile(root + "/a.txt", "first a");
  hgtest::WriteFile(root + "/b.txt", "first b");
  Backup first(root + "/set.zip", {root + "/a.txt", root + "/b.txt"});
  first.command.noFolderNames = 1;
  ASSERT_EQ(first.Run(), kZipOk);
  hgtest::WriteFile(root + "/a.txt", "second a");
  hgtest::WriteFile(root + "/c.txt", "new c");
  Backup update(root + "/set.zip", {root + "/a.txt", root + "/c.txt"});
  update.command.action = kZipUpdate;
  update.command.noFolderNames = 1;
  update.command.optionWord &= ~kZipOptionNewArchive;
  ASSERT_EQ(update.Run(), kZipOk);
  ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/out/a.txt"), "second a");
  EXPECT_EQ(hgtest::ReadFile(root + "/out/b.txt"), "first b");
  EXPECT_EQ(hgtest::ReadFile(root + "/out/c.txt"), "new c");
  EXPECT_EQ(MemberNames(root + "/set.zip").size(), 3u);
}

// What a listing reads of a member, and where it lies.
std::string Described(const ZipMember& m) {
  return std::string(m.Name()) + " " + std::to_string(m.crc) + " " + std::to_string(m.compressedSize) + " " +
         std::to_string(m.uncompressedSize) + " " + std::to_string(m.localOffset) + " " +
         std::to_string(m.nextBoundary) + " " + std::to_string(m.externalAttributes) + " " +
         std::to_string(m.ModifiedTime()) + "." + std::to_string(m.modifiedNanoseconds) + " " +
         std::to_string(m.versionMadeBy) + " " + std::to_string(m.flags) + " " + std::to_string(m.method);
}

TEST(ItemListBackup, TheArchiveWrittenIsListedFromItsDirectoryReadBackUntilTheFileChanges) {
  const std::string root = hgtest::MakeTempDir("readback");
  const std::string tree = MakeSampleTree(root);
  const std::string archive = root + "/set.zip";
  Backup backup(archive, {tree + "/data.bin", tree + "/zero.txt", tree + "/docs/*.*"});
  ASSERT_EQ(backup.Run(), kZipOk);
  const std::shared_ptr<const CentralDirectory> kept = KeptDirectory(archive);
  ASSERT_NE(kept, nullptr) << "kept for the listing that follows";
  const CentralDirectory read = DirectoryOf(archive);
  ASSERT_EQ(kept->members.size(), read.members.size());
  ASSERT_GE(read.members.size(), 3u);
  for (std::size_t i = 0; i < read.members.size(); ++i) EXPECT_EQ(Described(kept->members[i]), Described(read.members[i]));
  EXPECT_EQ(kept->directoryOffset, read.directoryOffset);
  EXPECT_EQ(kept->directorySize, read.directorySize);
  // Another archive in its place, written without the engine's item list: the file is read anew.
  WriteTestArchive(archive, {{"other.txt", "other"}});
  EXPECT_EQ(KeptDirectory(archive), nullptr);
  EXPECT_EQ(MemberNames(archive), std::vector<std::string>{"other.txt"});
}

TEST(DirectoryCache, ADirectoryIsKeptOnlyForTheFileItWasReadFrom) {
  const std::string root = hgtest::MakeTempDir("keep");
  const std::string path = root + "/a.zip";
  const std::string other = root + "/b.zip";
  struct Case {
    const char* what;
    std::function<void()> afterReading;
    bool kept;
  };
  const Case cases[] = {
      {"the same file", [] {}, true},
      {"another file renamed over it", [&] { ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0); }, false},
      {"bytes added to it", [&] { hgtest::WriteFile(path, hgtest::ReadFile(path) + "x"); }, false},
      {"removed", [&] { ASSERT_EQ(std::remove(path.c_str()), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteTestArchive(path, {{"a.txt", "a"}});
    WriteTestArchive(other, {{"a.txt", "a"}});
    int error = 0;
    const std::unique_ptr<FileSource> file = FileSource::Open(path, error);
    ASSERT_NE(file, nullptr);
    auto directory = std::make_shared<CentralDirectory>();
    ASSERT_EQ(ReadCentralDirectory(*file, *directory), kUnzipOk);
    c.afterReading();
    KeepDirectory(path, *file, directory);
    EXPECT_EQ(KeptDirectory(path) == directory, c.kept);
    ForgetDirectory(path);
  }
}

TEST(ItemListBackup, ParallelOutputEqualsOneThread) {
  const std::string root = hgtest::MakeTempDir("parallel");
  const std::string tree = MakeSampleTree(root);
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    const std::string path = tree + "/f" + std::to_string(i) + ".txt";
    hgtest::WriteFile(path, std::string(1000 * i, static_cast<char>('a' + i % 26)) + std::to_string(i));
    paths.push_back(path);
    if (i % 15 == 7) {
      // Files that start ahead of their turn and finish after the small ones around them.
      std::string large;
      for (unsigned n = 0; large.size() < kStartsEarlyFrom + 1000u * i; ++n) {
        large += "line " + std::to_string(n * 2654435761u % 99991) + "\n";
      }
      hgtest::WriteFile(path + ".large", large);
      paths.push_back(path + ".large");
    }
  }
  paths.push_back(tree + "/data.bin");
  paths.push_back(tree + "/docs/text.txt");
  Backup one(root + "/one.zip", paths);
  one.command.compressionThreads = 1;
  Backup many(root + "/many.zip", paths);
  many.command.compressionThreads = 8;
  ASSERT_EQ(one.Run(), kZipOk);
  ASSERT_EQ(many.Run(), kZipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/one.zip"), hgtest::ReadFile(root + "/many.zip"));
  EXPECT_EQ(one.transcript.status, many.transcript.status);
  EXPECT_EQ(one.transcript.progress, many.transcript.progress);
}

// A caller that packs its files while it scans (a packer fed job by job, then closed) gets the
// archive, the texts and the messages it would get without: items the engine passes over (a
// folder, a link, a file whose archive bit is clear, one the naming leaves out) have their jobs
// dropped in order, and a file gone before it was read is told as gone. A packer that does not
// match the items, is still open or packs at another level is not used: the engine packs anew.
TEST(ItemListBackup, FilesPackedAheadByTheCallerMakeTheArchiveTheEngineMakes) {
  const std::string root = hgtest::MakeTempDir("packed-ahead");
  std::vector<std::string> paths;
  std::vector<ScannedItem> scanned;
  std::vector<PackJob> jobs;
  const auto add = [&](const std::string& name, const std::string& bytes) {
    paths.push_back(root + "/src/" + name);
    hgtest::WriteFile(paths.back(), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(paths.back().c_str(), &info), 0);
    scanned.push_back({.size = bytes.size(), .modified = info.st_mtim, .device = info.st_dev, .inode = info.st_ino});
    jobs.push_back({paths.back(), bytes.size(), info.st_dev, info.st_ino, info.st_mtim});
  };
  for (int i = 0; i < 30; ++i) add("f" + std::to_string(i) + ".txt", Lines("small" + std::to_string(i), 200 * i + 1));
  add("large.log", Lines("large", kChunkedFrom + kDeflateChunkSize / 2));
  add("skip.txt", "left out by the naming");
  add("bit.txt", "archive bit clear");
  scanned.back().archiveBit = false;
  add("gone.txt", "deleted before it is read");
  std::filesystem::remove(paths.back());
  std::filesystem::create_directory(root + "/src/folder");
  paths.insert(paths.begin() + 3, root + "/src/folder/");
  scanned.insert(scanned.begin() + 3, {.folder = true});
  std::filesystem::create_symlink("f1.txt", root + "/src/link");
  paths.insert(paths.begin() + 7, root + "/src/link");
  scanned.insert(scanned.begin() + 7, {.link = true});

  std::vector<std::string> windowsPaths;
  for (const std::string& path : paths) windowsPaths.push_back(Win(path));
  const auto backup = [&](const std::string& name, ParallelPacker* ahead) {
    auto b = std::make_unique<Backup>(root + "/" + name, paths);
    b->command.items = nullptr;
    b->command.itemPaths = windowsPaths.data();
    b->command.itemPathCount = windowsPaths.size();
    b->command.perFileCallback = NameByPath;
    b->command.perFileContext = &b->transcript;
    b->command.optionWord |= kZipOptionArchiveBitOnly;
    b->command.scannedItems = scanned.data();
    b->command.scannedItemCount = scanned.size();
    b->command.packedAhead = ahead;
    return b;
  };
  const std::unique_ptr<Backup> plain = backup("plain.zip", nullptr);
  ASSERT_EQ(plain->Run(), kZipOk);
  EXPECT_TRUE(Contains(plain->transcript.messages, std::to_string(kMessageFileLocked) + " " +
                                                       std::to_string(kFileGone) + " 0 " + Win(root + "/src/gone.txt")));

  // Reads of the small files but f5: once each when the engine takes the packer's results,
  // twice when it packs anew.
  std::mutex readsMutex;
  std::size_t reads = 0;
  SetChunkReadHookForTests([&](const std::string& path, std::uint64_t) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.starts_with("f") && name != "f5.txt") {
      const std::lock_guard<std::mutex> lock(readsMutex);
      ++reads;
    }
  });
  const auto readsNow = [&] {
    const std::lock_guard<std::mutex> lock(readsMutex);
    return reads;
  };
  struct Case {
    const char* what;
    bool used;
    std::size_t batch = 64;  // jobs a hand-over
    int level = 6;
    bool close = true;
    std::function<void(std::vector<PackJob>&)> change{};
  };
  const Case cases[] = {
      {"fed as scanned", true},
      {"fed two at a time", true, 2},
      {"a job's size is not the scan's", false, 64, 6, true, [](std::vector<PackJob>& j) { j[5].size += 1; }},
      {"a job missing", false, 64, 6, true, [](std::vector<PackJob>& j) { j.pop_back(); }},
      {"another level", false, 64, 9},
      {"still open", false, 64, 6, false},
  };
  for (const Case& c : cases) {
    const std::size_t readsBefore = readsNow();
    std::vector<PackJob> fed = jobs;
    if (c.change) c.change(fed);
    ParallelPacker ahead(c.level, 3);
    for (std::size_t at = 0; at < fed.size(); at += c.batch) {
      std::vector<PackJob> part(fed.begin() + static_cast<std::ptrdiff_t>(at),
                                fed.begin() + static_cast<std::ptrdiff_t>(std::min(fed.size(), at + c.batch)));
      ahead.Add(part);
    }
    if (c.close) ahead.Close();
    // Every small file packed ahead before the engine starts.
    const auto waitedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readsNow() < readsBefore + 29 && std::chrono::steady_clock::now() < waitedUntil) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::unique_ptr<Backup> b = backup("ahead.zip", &ahead);
    ASSERT_EQ(b->Run(), kZipOk) << c.what;
    EXPECT_EQ(readsNow() - readsBefore, c.used ? 29u : 58u) << c.what;
    EXPECT_EQ(hgtest::ReadFile(root + "/ahead.zip"), hgtest::ReadFile(root + "/plain.zip")) << c.what;
    EXPECT_EQ(b->transcript.status, plain->transcript.status) << c.what;
    EXPECT_EQ(b->transcript.progress, plain->transcript.progress) << c.what;
    EXPECT_EQ(b->transcript.messages, plain->transcript.messages) << c.what;
  }
  SetChunkReadHookForTests({});
}

// A scan's view of the items under a folder, as a fed run and a run given the whole list take
// them: the fed items in order, each file's packer job, and the scan's records.
struct ScanOf {
  std::vector<FedItem> items;
  std::vector<PackJob> jobs;
  // A path as the scan lists it (a folder's ends with '/'), stored under `storedName`.
  void Add(const std::string& path, const std::string& storedName = {}) {
    const bool folder = path.back() == '/';
    struct stat info {};
    ASSERT_EQ(::lstat(folder ? path.substr(0, path.size() - 1).c_str() : path.c_str(), &info), 0) << path;
    FedItem item;
    item.path = folder ? Win(path.substr(0, path.size() - 1)) + "\\" : Win(path);
    item.storedName = storedName;
    item.scanned.folder = folder;
    item.scanned.link = S_ISLNK(info.st_mode);
    if (!folder && !item.scanned.link) {
      item.scanned.size = static_cast<std::uint64_t>(info.st_size);
      item.scanned.modified = info.st_mtim;
      item.scanned.device = info.st_dev;
      item.scanned.inode = info.st_ino;
      item.packJob = jobs.size();
      jobs.push_back({path, item.scanned.size, info.st_dev, info.st_ino, info.st_mtim});
    }
    items.push_back(std::move(item));
  }
};

// Hands a scan's items to a packer and a feed in batches, on a thread of its own, as the
// application's scan does; `between(i)` runs before batch i is handed over.
class Feeder {
 public:
  Feeder(const ScanOf& scan, std::size_t batch, ParallelPacker& packer, ItemFeed& feed,
         std::function<void(std::size_t)> between, bool abandon = false)
      : thread_([=, &packer, &feed] {
          std::size_t batchIndex = 0;
          std::size_t jobsAdded = 0;
          for (std::size_t at = 0; at < scan.items.size(); at += batch, ++batchIndex) {
            between(batchIndex);
            const std::size_t end = std::min(scan.items.size(), at + batch);
            std::vector<FedItem> items(scan.items.begin() + static_cast<std::ptrdiff_t>(at),
                                       scan.items.begin() + static_cast<std::ptrdiff_t>(end));
            // The scan's jobs in order, as many as the batch's items that have one.
            std::vector<PackJob> jobs;
            for (const FedItem& item : items) {
              if (item.packJob != SIZE_MAX && jobsAdded < scan.jobs.size()) jobs.push_back(scan.jobs[jobsAdded++]);
            }
            packer.Add(jobs);
            feed.Add(items);
          }
          between(batchIndex);
          packer.Close();
          if (abandon) {
            feed.Abandon();
          } else {
            feed.Close();
          }
        }) {}
  ~Feeder() { thread_.join(); }

 private:
  std::thread thread_;
};

// Keeps the proposed name but for "skip.txt", which it leaves out.
int KeepProposedName(ZipItem* item, void* context) {
  static_cast<Transcript*>(context)->itemSources.push_back(item->sourcePath);
  if (std::string(item->sourcePath).find("skip.txt") != std::string::npos) std::strcpy(item->storedName, "/");
  return 0;
}

// The names a scan gives its items, by source path, through the per-file callback of a run given
// the whole list.
struct NamesBySource {
  Transcript* transcript;
  std::vector<std::pair<std::string, std::string>> names;
};

int NameBySource(ZipItem* item, void* context) {
  auto* given = static_cast<NamesBySource*>(context);
  for (const auto& [source, name] : given->names) {
    if (source == item->sourcePath && !name.empty()) {
      std::snprintf(item->storedName, kZipItemTextSize, "%s", name.c_str());
    }
  }
  return KeepProposedName(item, given->transcript);
}

std::unique_ptr<Backup> FedBackup(const std::string& archive, ParallelPacker& packer, ItemFeed& feed) {
  auto b = std::make_unique<Backup>(archive, std::vector<std::string>{});
  b->command.items = nullptr;
  b->command.itemFeed = &feed;
  b->command.packedAhead = &packer;
  b->command.perFileCallback = KeepProposedName;
  b->command.perFileContext = &b->transcript;
  return b;
}

// A sample scan: small files, a large one packed in chunks, an empty folder, a link, a file the
// per-file callback leaves out, and names the scan gives (relative, '\'-separated, a folder's
// without its ending).
ScanOf SampleScan(const std::string& src) {
  for (int i = 0; i < 12; ++i) {
    hgtest::WriteFile(src + "/f" + std::to_string(i) + ".txt", Lines("f" + std::to_string(i), 300 * i + 1));
  }
  hgtest::WriteFile(src + "/large.log", Lines("large", kChunkedFrom + kDeflateChunkSize / 2));
  hgtest::WriteFile(src + "/skip.txt", "left out by the naming");
  std::filesystem::create_directories(src + "/empty");
  std::filesystem::create_symlink("f1.txt", src + "/link");
  ScanOf scan;
  for (int i = 0; i < 5; ++i) scan.Add(src + "/f" + std::to_string(i) + ".txt");
  scan.Add(src + "/empty/", "set\\empty");
  scan.Add(src + "/large.log", "set\\logs\\large.log");
  scan.Add(src + "/link");
  scan.Add(src + "/skip.txt");
  for (int i = 5; i < 12; ++i) {
    scan.Add(src + "/f" + std::to_string(i) + ".txt", i % 2 ? "set/f" + std::to_string(i) : "");
  }
  return scan;
}

// A fed run, its items handed over in batches while it runs, makes the archive that a run given
// the whole list, its names and a closed packer makes, byte for byte.
TEST(ItemListBackup, AFedRunMakesTheArchiveOfTheWholeList) {
  const std::string root = hgtest::MakeTempDir("fed");
  const ScanOf scan = SampleScan(root + "/src");

  std::vector<std::string> paths;
  std::vector<ScannedItem> scanned;
  for (const FedItem& item : scan.items) {
    paths.push_back(item.path);
    scanned.push_back(item.scanned);
  }
  Backup listed(root + "/listed.zip", {});
  NamesBySource names{&listed.transcript, {}};
  for (const FedItem& item : scan.items) names.names.emplace_back(item.path, item.storedName);
  listed.command.items = nullptr;
  listed.command.itemPaths = paths.data();
  listed.command.itemPathCount = paths.size();
  listed.command.scannedItems = scanned.data();
  listed.command.scannedItemCount = scanned.size();
  listed.command.perFileCallback = NameBySource;
  listed.command.perFileContext = &names;
  ParallelPacker closed(listed.command.level, 3);
  std::vector<PackJob> jobs = scan.jobs;
  closed.Add(jobs);
  closed.Close();
  listed.command.packedAhead = &closed;
  ASSERT_EQ(listed.Run(), kZipOk);
  // Listed with '\' as separator.
  ASSERT_TRUE(Contains(MemberNames(root + "/listed.zip"), "set\\empty\\"));
  ASSERT_TRUE(Contains(MemberNames(root + "/listed.zip"), "set\\logs\\large.log"));

  for (const std::size_t batch : {std::size_t{1}, std::size_t{4}, scan.items.size()}) {
    ParallelPacker packer(6, 3);
    ItemFeed feed;
    const std::unique_ptr<Backup> fed = FedBackup(root + "/fed.zip", packer, feed);
    {
      const Feeder feeder(scan, batch, packer, feed,
                          [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
      ASSERT_EQ(fed->Run(), kZipOk) << batch;
    }
    EXPECT_EQ(hgtest::ReadFile(root + "/fed.zip"), hgtest::ReadFile(root + "/listed.zip")) << batch;
    EXPECT_EQ(fed->transcript.itemSources, listed.transcript.itemSources) << batch;
  }
}

// Everything a fed run tells its caller, in order, beside the feed's close.
struct FedEvents {
  Transcript transcript;
  std::mutex mutex;
  std::vector<std::string> events;
  std::atomic<std::size_t> itemsNamed{0};
  void Record(const std::string& event) {
    const std::lock_guard<std::mutex> lock(mutex);
    events.push_back(event);
  }
  static int Status(const char* text, std::uint32_t, void* context) {
    static_cast<FedEvents*>(context)->Record(std::string("status ") + text);
    return 0;
  }
  static int Progress(const char* name, std::uint32_t percent, void* context) {
    static_cast<FedEvents*>(context)->Record("progress " + std::string(name) + " " + std::to_string(percent));
    return 0;
  }
  static int Message(std::uint32_t type, std::uint32_t flags, std::int32_t a, std::int32_t b, char* name, char* text,
                     void* context) {
    auto* events = static_cast<FedEvents*>(context);
    events->Record("message " + std::to_string(type) + " " + name);
    return OnMessage(type, flags, a, b, name, text, &events->transcript);
  }
  static int Item(ZipItem* item, void* context) {
    auto* events = static_cast<FedEvents*>(context);
    events->Record(std::string("item ") + item->sourcePath);
    ++events->itemsNamed;
    return 0;
  }
};

// Until the list is closed a fed run calls only the per-file callback: a file that cannot be read
// is told, and logged, after the close; "Adding i of N" counts the whole list. A link the scan
// listed and a file put in its place since is not stored: it has no job.
TEST(ItemListBackup, AFedRunTellsItsCallerOnlyOnceTheListIsClosed) {
  const std::string root = hgtest::MakeTempDir("fed-events");
  for (const char* name : {"a", "b", "gone", "c", "d"}) hgtest::WriteFile(root + "/src/" + name + ".txt", name);
  std::filesystem::create_symlink("a.txt", root + "/src/link");
  ScanOf scan;
  for (const char* name : {"a", "b", "gone", "c", "d"}) scan.Add(root + "/src/" + name + ".txt");
  scan.Add(root + "/src/link");
  // Listed, then removed or replaced before it is read.
  std::filesystem::remove(root + "/src/gone.txt");
  std::filesystem::remove(root + "/src/link");
  hgtest::WriteFile(root + "/src/link", "a file now");

  FedEvents events;
  events.transcript.logPath = Win(root + "/run.log");
  ParallelPacker packer(6, 2);
  ItemFeed feed;
  const std::unique_ptr<Backup> b = FedBackup(root + "/set.zip", packer, feed);
  b->command.statusCallback = FedEvents::Status;
  b->command.statusContext = &events;
  b->command.progressCallback = FedEvents::Progress;
  b->command.progressContext = &events;
  b->command.messageCallback = FedEvents::Message;
  b->command.messageContext = &events;
  b->command.perFileCallback = FedEvents::Item;
  b->command.perFileContext = &events;
  const auto waitForItems = [&](std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (events.itemsNamed < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Time for anything the run would wrongly tell before the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  {
    // Batches a-b, gone-c, d-link: the run reaches b, then gone, before the next is handed over.
    const Feeder feeder(scan, 2, packer, feed, [&](std::size_t batch) {
      if (batch == 1) waitForItems(2);
      if (batch == 2) waitForItems(3);
      if (batch == 3) events.Record("close");
    });
    ASSERT_EQ(b->Run(), kZipOk);
  }
  const std::vector<std::string> before(events.events.begin(),
                                        std::find(events.events.begin(), events.events.end(), "close"));
  ASSERT_LT(before.size(), events.events.size());
  EXPECT_EQ(before, (std::vector<std::string>{"item " + Win(root + "/src/a.txt"), "item " + Win(root + "/src/b.txt"),
                                              "item " + Win(root + "/src/gone.txt")}));
  const std::vector<std::string> after(events.events.begin() + static_cast<std::ptrdiff_t>(before.size()) + 1,
                                       events.events.end());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "status Processing Item List... Please wait.");
  EXPECT_TRUE(Contains(after, "message " + std::to_string(kMessageFileLocked) + " " + Win(root + "/src/gone.txt")));
  const std::string storedName = ProposedStoredName(Win(root + "/src/c.txt"));
  EXPECT_TRUE(Contains(after, "message " + std::to_string(kMessageFileChanged) + " " + Win(root + "/src/link")));
  EXPECT_TRUE(Contains(after, "status Adding 4 of 6 - " + storedName)) << ::testing::PrintToString(after);
  EXPECT_TRUE(Contains(after, "progress " + storedName + " 100"));
  EXPECT_EQ(MemberNames(root + "/set.zip").size(), 4u);
  EXPECT_NE(hgtest::ReadFile(root + "/run.log").find(root + "/src/gone.txt  File could not be backed up"),
            std::string::npos);
}

// A fed run that ends without an archive (the list abandoned wherever the run waits, or a job
// that is not its item's) leaves the target's folder as it was: the archive before, no temporary.
TEST(ItemListBackup, AFedRunEndedEarlyLeavesTheFolderAsItWas) {
  const std::string root = hgtest::MakeTempDir("fed-abandoned");
  for (const char* name : {"a", "b", "gone", "c"}) hgtest::WriteFile(root + "/src/" + name + ".txt", name);
  hgtest::WriteFile(root + "/out/set.zip", "the archive before");
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/out")) {
      names.push_back(entry.path().filename().string() + " " + hgtest::ReadFile(entry.path().string()));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  struct Case {
    const char* what;
    std::vector<const char*> files;
    bool abandon;
    int result;
    std::function<void(ScanOf&)> change{};
  };
  const Case cases[] = {
      {"abandoned before any item", {}, true, kZipCancelled},
      {"abandoned after items were stored", {"a", "b"}, true, kZipCancelled},
      {"abandoned while a message waits for the close", {"a", "gone", "b"}, true, kZipCancelled},
      {"a job of another file", {"a", "b", "c"}, false, kZipInvalid,
       [](ScanOf& s) { std::swap(s.items[1].packJob, s.items[2].packJob); }},
      {"a job not yet added", {"a", "b"}, false, kZipInvalid, [](ScanOf& s) { s.items[1].packJob = 5; }},
  };
  for (const Case& c : cases) {
    hgtest::WriteFile(root + "/src/gone.txt", "gone");
    ScanOf scan;
    for (const char* name : c.files) scan.Add(root + "/src/" + std::string(name) + ".txt");
    std::filesystem::remove(root + "/src/gone.txt");
    if (c.change) c.change(scan);
    ParallelPacker packer(6, 2);
    ItemFeed feed;
    const std::unique_ptr<Backup> b = FedBackup(root + "/out/set.zip", packer, feed);
    {
      const Feeder feeder(
          scan, 1, packer, feed, [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); },
          c.abandon);
      EXPECT_EQ(b->Run(), c.result) << c.what;
    }
    EXPECT_EQ(listing(), before) << c.what;
    // A list never closed is never announced. A wrong job may be found before the close or after
    // it, once the close's status was shown and the log begun (its texts asked for); it is never
    // told as a file's fault.
    if (c.abandon) {
      EXPECT_TRUE(b->transcript.status.empty() && b->transcript.messages.empty()) << c.what;
      continue;
    }
    for (const std::string& message : b->transcript.messages) {
      EXPECT_TRUE(message.starts_with(std::to_string(kMessageTextRequest) + " ")) << c.what << ": " << message;
    }
  }
}

// A fed run makes a new single archive from the packer the scan feeds at the run's level; any
// other command is refused at once, without waiting for the list.
TEST(ItemListBackup, AFedCommandThatIsNoNewSingleArchiveIsRefused) {
  const std::string root = hgtest::MakeTempDir("fed-refused");
  const VolumeSettings volumes{1 << 20};
  struct Case {
    const char* what;
    std::function<void(ZipCommand&, ParallelPacker*&)> change;
    int result;
  };
  const Case cases[] = {
      {"an update", [](ZipCommand& c, ParallelPacker*&) { c.action = kZipUpdate; }, kZipInvalid},
      {"a repair", [](ZipCommand& c, ParallelPacker*&) { c.repairSecondPass = 1; }, kZipInvalid},
      {"into the archive there", [](ZipCommand& c, ParallelPacker*&) { c.optionWord &= ~kZipOptionNewArchive; },
       kZipInvalid},
      {"no packer", [](ZipCommand&, ParallelPacker*& p) { p = nullptr; }, kZipInvalid},
      {"another level", [](ZipCommand& c, ParallelPacker*&) { c.level = 9; }, kZipInvalid},
      {"a split set", [&](ZipCommand& c, ParallelPacker*&) {
         c.secondOptionWord = kZipSecondSpanned | kZipSecondRemovableTarget;
         c.volumeSettings = &volumes;
       }, kZipInvalidVolumeUsage},
      {"removable media", [](ZipCommand& c, ParallelPacker*&) {
         c.optionWord |= kZipOptionRemovableTarget;
         c.secondOptionWord = kZipSecondRemovableTarget;
       }, kZipInvalidVolumeUsage},
  };
  for (const Case& c : cases) {
    ParallelPacker packer(6, 1);
    ItemFeed feed;  // never closed: a run that waited for it would not end
    const std::unique_ptr<Backup> b = FedBackup(root + "/set.zip", packer, feed);
    c.change(b->command, b->command.packedAhead);
    EXPECT_EQ(b->Run(), c.result) << c.what;
    EXPECT_FALSE(FileExists(root + "/set.zip")) << c.what;
  }
}

// Packed bytes handed back are packed into again: whatever they held before (a stored chunk of
// noise, a deflated one of text, a whole file), a result is what packing it afresh gives.
TEST(ParallelPacking, ResultsPackedIntoBytesGivenBackEqualFreshOnes) {
  const std::string root = hgtest::MakeTempDir("given-back");
  std::string noise(kChunkedFrom + kDeflateChunkSize / 3, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string text;
  for (unsigned i = 0; text.size() < kChunkedFrom + kDeflateChunkSize * 2; ++i) {
    text += "entry " + std::to_string(i * 40503u % 7919) + "\n";
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"noise-whole", noise.substr(0, kStartsEarlyFrom * 3)},
      {"text-whole", text.substr(0, kStartsEarlyFrom + 4321)},
      {"noise-chunked", noise},
      {"text-chunked", text},
      {"text-whole-again", text.substr(7, kStartsEarlyFrom * 2)},
      {"noise-whole-again", noise.substr(3, kStartsEarlyFrom + 99)},
  };
  std::vector<PackJob> jobs;
  for (const auto& [name, data] : files) {
    hgtest::WriteFile(root + "/" + name, data);
    jobs.push_back({root + "/" + name, data.size()});
  }
  ParallelPacker packer(jobs, 6, 2);
  for (std::size_t job = 0; job < files.size(); ++job) {
    int error = 0;
    const auto file = FileSource::Open(jobs[job].posixPath, error);
    ASSERT_TRUE(file) << files[job].first;
    for (std::uint64_t task = 0; task < packer.TaskCount(job); ++task) {
      PackResult result = packer.Take(job, task);
      ASSERT_EQ(result.error, 0) << files[job].first;
      std::vector<std::uint8_t> fresh;
      if (ParallelPacker::IsChunkedSize(packer.Job(job).size)) {
        PackedChunk chunk;
        ASSERT_TRUE(PackChunk(*file, jobs[job].size, task, 6, chunk));
        fresh = chunk.bytes;
      } else {
        const auto* data = reinterpret_cast<const std::uint8_t*>(files[job].second.data());
        PackedMember member;
        ASSERT_TRUE(PackMember(6, data, files[job].second.size(), member));
        fresh = member.bytes;
      }
      EXPECT_TRUE(result.packed.bytes == fresh) << files[job].first << " task " << task;
      packer.GiveBack(std::move(result.packed.bytes));
    }
  }
}

// While a caller's scan still feeds the packer and the writer takes nothing, files that pack well
// are all packed ahead, though their data is more than the window holds: it counts what a packed
// file keeps, not what it read.
TEST(ParallelPacking, FilesThatPackWellArePackedAheadBeyondTheirDataSize) {
  const std::string root = hgtest::MakeTempDir("packed-beyond");
  constexpr std::size_t kFiles = 96;
  const std::string zeros(kStartsEarlyFrom / 2, '\0');  // 48 MiB in all, packed to a few KiB
  std::vector<PackJob> jobs;
  for (std::size_t i = 0; i < kFiles; ++i) {
    jobs.push_back({root + "/f" + std::to_string(i), zeros.size()});
    hgtest::WriteFile(jobs.back().posixPath, zeros);
  }
  std::atomic<std::size_t> reads = 0;
  SetChunkReadHookForTests([&](const std::string&, std::uint64_t) { ++reads; });
  ParallelPacker packer(6, 2);
  packer.Add(jobs);
  const auto waitedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (reads.load() < kFiles && std::chrono::steady_clock::now() < waitedUntil) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(reads.load(), kFiles);
  packer.Close();
  for (std::size_t job = 0; job < kFiles; ++job) {
    const PackResult result = packer.Take(job, 0);
    EXPECT_EQ(result.error, 0) << job;
    EXPECT_EQ(result.packed.uncompressedSize, zeros.size()) << job;
  }
  SetChunkReadHookForTests({});
}

// A writer may look at the jobs and take their results while a scan still adds them: each job,
// whole or chunked, gives what packing its file afresh gives, and the list ends where it was closed.
TEST(ParallelPacking, ResultsTakenWhileJobsAreStillAddedEqualFreshOnes) {
  const std::string root = hgtest::MakeTempDir("taken-while-added");
  std::string text;
  for (unsigned i = 0; text.size() < kChunkedFrom + kDeflateChunkSize; ++i) {
    text += "line " + std::to_string(i * 7919u % 104729) + "\n";
  }
  const std::vector<std::string> contents = {text.substr(0, 300), text.substr(11, 2900), "", text};
  std::vector<std::vector<std::vector<std::uint8_t>>> fresh;  // a file's packed bytes, task by task
  for (std::size_t f = 0; f < contents.size(); ++f) {
    const std::string path = root + "/f" + std::to_string(f);
    hgtest::WriteFile(path, contents[f]);
    std::vector<std::vector<std::uint8_t>>& tasks = fresh.emplace_back();
    if (contents[f].size() > kChunkedFrom) {
      int error = 0;
      const auto file = FileSource::Open(path, error);
      ASSERT_TRUE(file);
      for (std::uint64_t chunk = 0; chunk < ChunkCount(contents[f].size()); ++chunk) {
        PackedChunk packed;
        ASSERT_TRUE(PackChunk(*file, contents[f].size(), chunk, 6, packed));
        tasks.push_back(packed.bytes);
      }
    } else {
      const auto* data = reinterpret_cast<const std::uint8_t*>(contents[f].data());
      PackedMember packed;
      ASSERT_TRUE(PackMember(6, data, contents[f].size(), packed));
      tasks.push_back(packed.bytes);
    }
  }
  // Enough jobs that the lists grow many times over while the writer reads them; the large file
  // now and then.
  constexpr std::size_t kJobs = 6000;
  const auto fileOf = [&](std::size_t job) { return job % 1000 == 999 ? contents.size() - 1 : job % 3; };
  ParallelPacker packer(6, 3);
  // Joined however the writer's checks end.
  std::jthread scan([&] {
    std::vector<PackJob> batch;
    for (std::size_t job = 0; job < kJobs; ++job) {
      const std::size_t f = fileOf(job);
      batch.push_back({root + "/f" + std::to_string(f), contents[f].size()});
      if (batch.size() == 7 || job + 1 == kJobs) packer.Add(batch);
    }
    packer.Close();
  });
  std::size_t job = 0;
  for (;;) {
    const bool closed = packer.Closed();
    if (job == packer.JobCount()) {
      if (closed) break;
      std::this_thread::yield();
      continue;
    }
    const std::size_t f = fileOf(job);
    ASSERT_EQ(packer.Job(job).posixPath, root + "/f" + std::to_string(f)) << job;
    ASSERT_EQ(ParallelPacker::IsChunkedSize(packer.Job(job).size), contents[f].size() > kChunkedFrom) << job;
    ASSERT_EQ(packer.TaskCount(job), fresh[f].size()) << job;
    for (std::uint64_t task = 0; task < fresh[f].size(); ++task) {
      PackResult result = packer.Take(job, task);
      ASSERT_EQ(result.error, 0) << job;
      EXPECT_FALSE(result.fileChanged) << job;
      EXPECT_TRUE(result.packed.bytes == fresh[f][task]) << job << " task " << task;
      packer.GiveBack(std::move(result.packed.bytes));
    }
    ++job;
  }
  EXPECT_EQ(job, kJobs);
}

// Until the writer takes its first result, a caller's packer runs on beyond the window, whether
// the list is still open or closed already and whether the tasks' bytes or their count fill the
// window, but no further than kWindowsBeyondUntilTaken windows' bytes more, nor
// kTaskWindowsBeyondUntilTaken windows' tasks more; once the writer has begun,
// none starts beyond the window, and taking a task started beyond it makes no room for another.
TEST(ParallelPacking, UntilTheWriterBeginsFilesArePackedAheadBeyondTheWindow) {
  const std::string root = hgtest::MakeTempDir("beyond-window");
  struct Case {
    const char* what;
    std::uint64_t size;  // of every job's file, stored (level 0): a packed task holds that much
    unsigned threads;
    std::size_t window;      // the tasks the window holds
    unsigned windowsBeyond;  // how many windows more start before the writer begins
    bool closedAtOnce;       // else only once the threads are done
  };
  constexpr std::uint64_t kHalfLarge = kStartsEarlyFrom / 2;
  const auto byBytes = static_cast<std::size_t>(kBytesAhead / kHalfLarge);
  const Case cases[] = {
      {"filled by bytes, list open", kHalfLarge, 2, byBytes, kWindowsBeyondUntilTaken, false},
      {"filled by bytes, list closed", kHalfLarge, 2, byBytes, kWindowsBeyondUntilTaken, true},
      {"filled by tasks, list closed", 0, 1, kTasksAheadPerThread, kTaskWindowsBeyondUntilTaken, true},
  };
  std::atomic<std::size_t> reads = 0;
  SetChunkReadHookForTests([&](const std::string&, std::uint64_t) { ++reads; });
  // The reads once no more come.
  const auto settledReads = [&] {
    const auto waitedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t seen = SIZE_MAX;
    while (seen != reads.load() && std::chrono::steady_clock::now() < waitedUntil) {
      seen = reads.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return reads.load();
  };
  for (const Case& c : cases) {
    const std::string path = root + "/" + std::to_string(c.size);
    hgtest::WriteFile(path, std::string(c.size, '\0'));
    const std::size_t most = c.window * (1 + c.windowsBeyond);
    std::vector<PackJob> jobs(2 * most, PackJob{path, c.size});
    const std::size_t jobCount = jobs.size();
    reads = 0;
    ParallelPacker packer(0, c.threads);
    packer.Add(jobs);
    if (c.closedAtOnce) packer.Close();
    EXPECT_EQ(settledReads(), most) << c.what;
    if (!c.closedAtOnce) {
      packer.Close();
      EXPECT_EQ(settledReads(), most) << c.what;
    }
    const auto take = [&](std::size_t job) {
      const PackResult result = packer.Take(job, 0);
      EXPECT_EQ(result.error, 0) << c.what << " " << job;
      EXPECT_EQ(result.packed.uncompressedSize, c.size) << c.what << " " << job;
    };
    // Every task started before the writer began taken: only the window is full again.
    for (std::size_t job = 0; job < most; ++job) take(job);
    EXPECT_EQ(settledReads(), most + c.window) << c.what;
    for (std::size_t job = most; job < jobCount; ++job) take(job);
  }
  SetChunkReadHookForTests({});
}

// A packing thread keeps the folder it opened last: each file still comes from its own folder,
// whatever the order, and what cannot be opened fails as an open by path does.
TEST(ParallelPacking, FilesOpenFromTheirOwnFolderWhateverTheOrder) {
  const std::string root = hgtest::MakeTempDir("source-folders");
  hgtest::WriteFile(root + "/a/same.txt", "a's");
  hgtest::WriteFile(root + "/b/same.txt", "b's");
  hgtest::WriteFile(root + "/a/other.txt", "a's other");
  std::filesystem::create_directories(root + "/a/folder");
  ASSERT_EQ(::mkfifo((root + "/a/pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string bytes;  // empty: refused with `error`
    int error = 0;
  };
  const std::vector<Case> cases = {
      {root + "/a/same.txt", "a's"},      {root + "/b/same.txt", "b's"},   {root + "/a/same.txt", "a's"},
      {root + "/a/other.txt", "a's other"}, {root + "/a/missing", "", ENOENT}, {root + "/gone/x", "", ENOENT},
      {root + "/a/pipe", "", EINVAL},     {root + "/a/folder", "", EISDIR}, {root + "/b/same.txt", "b's"},
  };
  SourceFolder folder;
  for (const Case& c : cases) {
    int error = 0;
    const auto file = folder.Open(c.path, error);
    if (c.bytes.empty()) {
      EXPECT_FALSE(file) << c.path;
      EXPECT_EQ(error, c.error) << c.path;
      continue;
    }
    ASSERT_TRUE(file) << c.path;
    std::string read(file->Size(), '\0');
    ASSERT_TRUE(file->ReadAt(0, read.data(), read.size())) << c.path;
    EXPECT_EQ(read, c.bytes) << c.path;
  }
}

TEST(ItemListBackup, LargeFilesPackedInChunksMakeOneStreamWhateverTheThreads) {
  const std::string root = hgtest::MakeTempDir("chunked");
  std::string large;
  large.reserve(kChunkedFrom + (4 << 20));
  for (unsigned i = 0; large.size() < kChunkedFrom + (3 << 20) + 12345; ++i) {
    large += "record " + std::to_string(i * 2654435761u % 100000) + " of the large file\n";
  }
  hgtest::WriteFile(root + "/large.txt", large);
  hgtest::WriteFile(root + "/small.txt", "small");
  const std::vector<std::string> paths = {root + "/small.txt", root + "/large.txt"};
  Backup one(root + "/one.zip", paths);
  one.command.compressionThreads = 1;
  one.command.noFolderNames = 1;
  Backup many(root + "/many.zip", paths);
  many.command.compressionThreads = 4;
  many.command.noFolderNames = 1;
  ASSERT_EQ(one.Run(), kZipOk);
  ASSERT_EQ(many.Run(), kZipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/one.zip"), hgtest::ReadFile(root + "/many.zip"));
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq " + Quote(root + "/many.zip")), 0);
  }
  ASSERT_EQ(ExtractAll(root + "/many.zip", root + "/out"), kUnzipOk);
  EXPECT_TRUE(hgtest::ReadFile(root + "/out/large.txt") == large);

  // Traditional encryption checks the code against the CRC, which a chunked file learns first.
  Backup coded(root + "/coded.zip", paths);
  coded.command.noFolderNames = 1;
  coded.command.encrypt = 1;
  coded.command.password = "chunks";
  coded.command.encryptionMethod = EncryptionMethod::kTraditional;
  ASSERT_EQ(coded.Run(), kZipOk);
  ASSERT_EQ(ExtractAll(root + "/coded.zip", root + "/decoded", "chunks"), kUnzipOk);
  EXPECT_TRUE(hgtest::ReadFile(root + "/decoded/large.txt") == large);
}

TEST(SplitArchive, PeersJoinAndTestOurVolumesAndDunzipReadsThem) {
  const std::string root = hgtest::MakeTempDir("split");
  const std::string tree = MakeSampleTree(root);
  const std::string random = hgtest::ReadFile(tree + "/data.bin");
  hgtest::WriteFile(tree + "/more.bin", random + random + random + random);  // repeats beyond deflate's reach
  VolumeSettings volumes;
  volumes.volumeSize = 100000;
  Backup b(root + "/set.zip", {tree + "/docs/text.txt", tree + "/data.bin", tree + "/more.bin"});
  b.command.secondOptionWord = 0xE000;  // what a spanned backup sets on any drive
  b.command.volumeSettings = &volumes;
  ASSERT_EQ(b.Run(), kZipOk);
  EXPECT_TRUE(Contains(b.transcript.messages, "15 1 "));
  EXPECT_TRUE(FileExists(root + "/set.z01"));
  EXPECT_TRUE(FileExists(root + "/set.z02"));
  EXPECT_EQ(hgtest::ReadFile(root + "/set.z01").substr(0, 4), std::string("PK\x07\x08", 4));
  // Each volume is reported once the set is in place (disc targets burn them from there).
  std::vector<std::string> written;
  for (const std::string& m : b.transcript.messages) {
    if (m.rfind("14 ", 0) == 0) written.push_back(m);
  }
  std::vector<std::string> volumeNames;
  for (unsigned n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "/set.z%02u", n);
    if (!FileExists(root + name)) break;
    volumeNames.push_back(Win(root + name));
  }
  volumeNames.push_back(Win(root + "/set.zip"));
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < volumeNames.size(); ++i) {
    expected.push_back("14 " + std::to_string(i + 1) + " " + std::to_string(volumeNames.size()) + " " +
                       volumeNames[i]);
  }
  EXPECT_EQ(written, expected);
  if (hgtest::HaveProgram("zip") && hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("cd " + Quote(root) + " && zip -s 0 set.zip --out joined.zip >/dev/null && unzip -tqq joined.zip"), 0);
  }
  if (hgtest::HaveProgram("7z")) {
    EXPECT_EQ(Shell("7z t " + Quote(root + "/set.zip") + " >/dev/null"), 0);
  }
  ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk);
  const std::string stored = ProposedStoredName(Win(tree));
  EXPECT_EQ(hgtest::ReadFile(root + "/out/" + stored + "/more.bin"), hgtest::ReadFile(tree + "/more.bin"));
  EXPECT_EQ(hgtest::ReadFile(root + "/out/" + stored + "/docs/text.txt"), hgtest::ReadFile(tree + "/docs/text.txt"));

  // A missing middle volume is an error, not a silent partial listing.
  ASSERT_EQ(std::rename((root + "/set.z02").c_str(), (root + "/away").c_str()), 0);
  EXPECT_EQ(ExtractAll(root + "/set.zip", root + "/out2"), kUnzipArchiveMissing);
  // On removable media the engine asks for it (volume 2 of the set) and stops on Cancel, and
  // on the -1 of a caller without a window to ask in.
  for (const int answer : {kAnswerCancel, -1}) {
    Transcript asked;
    asked.messageAnswer = answer;
    const std::string a = Win(root + "/set.zip");
    UnzipCommand c;
    InitUnzipCommand(c);
    c.action = kUnzipTest;
    c.archivePath = a.c_str();
    c.noPrompts = 0;
    c.optionBits |= kUnzipOptionRemovableSet;
    c.messageCallback = OnMessage;
    c.messageContext = &asked;
    EXPECT_EQ(dunzip(&c), kUnzipCancelled) << answer;
    ASSERT_EQ(asked.messages.size(), 1u) << answer;
    EXPECT_EQ(asked.messages[0].rfind("1 2 ", 0), 0u) << asked.messages[0];
  }
}

// A set spanned over discs as the disc backup leaves it: each volume but the last on a disc of
// its own under the archive's name without extension, one drive (a link to the disc in it). The
// last disc alone lists the set; reading asks for each earlier disc once (a disc still in the
// drive is not taken for the next volume), and member-by-member calls take the held set while
// the last disc is out.
TEST(SplitArchive, VolumesOnDiscsOfTheirOwnAreListedFromTheLastAndReadAsEachDiscComes) {
  const std::string root = hgtest::MakeTempDir("discs");
  const std::string tree = MakeSampleTree(root);
  const std::string random = hgtest::ReadFile(tree + "/data.bin");
  hgtest::WriteFile(tree + "/more.bin", random + random + random + random);
  VolumeSettings volumes;
  volumes.volumeSize = 100000;
  Backup b(root + "/set.zip", {tree + "/docs/text.txt", tree + "/data.bin", tree + "/more.bin"});
  b.command.secondOptionWord = 0xE000;
  b.command.volumeSettings = &volumes;
  ASSERT_EQ(b.Run(), kZipOk);
  ASSERT_TRUE(FileExists(root + "/set.z02")) << "three volumes at least";
  const std::vector<std::string> members = MemberNames(root + "/set.zip");
  std::vector<std::string> discs;
  for (unsigned n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "/set.z%02u", n);
    const bool last = !FileExists(root + name);
    const std::string disc = root + "/disc" + std::to_string(n);
    std::filesystem::create_directories(disc);
    std::filesystem::rename(root + (last ? "/set.zip" : name), disc + (last ? "/set.zip" : "/set"));
    discs.push_back(disc);
    if (last) break;
  }
  const std::string drive = root + "/drive";
  const auto insert = [&](std::size_t disc) {
    std::filesystem::remove(drive);
    std::filesystem::create_directory_symlink(discs[disc - 1], drive);
  };
  insert(discs.size());
  EXPECT_EQ(MemberNames(drive + "/set.zip"), members);

  struct Swapper {
    std::function<void(std::size_t)> insert;
    std::vector<std::string> asked;
  } swapper{insert, {}};
  const auto run = [&](std::int32_t entry, const std::string& out) {
    const std::string archive = Win(drive + "/set.zip");
    const std::string folder = Win(out);
    UnzipCommand c = ExtractCommand(archive, folder);
    c.overwrite = 1;
    c.flatten = 0;
    c.entryIndex = entry;
    if (entry >= 0) c.items = nullptr;
    c.noPrompts = 0;
    c.optionBits |= kUnzipOptionRemovableSet;
    c.messageContext = &swapper;
    c.messageCallback = [](std::uint32_t type, std::uint32_t, std::int32_t a, std::int32_t b, char*, char*, void* context) {
      auto* s = static_cast<Swapper*>(context);
      if (type != kMessageInsertDiskOf) return 1;
      s->asked.push_back(std::to_string(a) + " of " + std::to_string(b));
      if (s->asked.size() > 10) return kAnswerCancel;  // an engine that never finds the disc
      s->insert(static_cast<std::size_t>(a));
      return kAnswerOk;
    };
    return dunzip(&c);
  };
  ASSERT_EQ(run(-1, root + "/out"), kUnzipOk);
  std::vector<std::string> expected;
  for (std::size_t disc = 1; disc < discs.size(); ++disc)
    expected.push_back(std::to_string(disc) + " of " + std::to_string(discs.size()));
  EXPECT_EQ(swapper.asked, expected);
  const std::string stored = ProposedStoredName(Win(tree));
  EXPECT_EQ(hgtest::ReadFile(root + "/out/" + stored + "/more.bin"), hgtest::ReadFile(tree + "/more.bin"));

  swapper.asked.clear();
  for (std::int32_t entry = 0; entry < static_cast<std::int32_t>(members.size()); ++entry)
    EXPECT_EQ(run(entry, root + "/each"), kUnzipOk) << entry;
  EXPECT_TRUE(swapper.asked.empty()) << swapper.asked.front();
  EXPECT_EQ(hgtest::ReadFile(root + "/each/" + stored + "/more.bin"), hgtest::ReadFile(tree + "/more.bin"));
}

TEST(SplitArchive, SpanningOntoRemovableMediaAsksForEachDisk) {
  const std::string root = hgtest::MakeTempDir("span");
  const std::string tree = MakeSampleTree(root);
  const std::string medium = root + "/medium";
  ASSERT_EQ(Shell("mkdir -p " + Quote(medium)), 0);
  platform::VirtualDrive drive;
  drive.folder = medium;
  drive.type = platform::DRIVE_REMOVABLE;
  const char letter = platform::DeclareVirtualDrive(drive);
  ASSERT_NE(letter, 0);
  const std::string target = std::string(1, letter) + ":\\sets\\backup.zip";
  VolumeSettings volumes;
  volumes.volumeSize = 100000;
  Backup b(root + "/unused.zip", {tree + "/docs/text.txt", tree + "/data.bin"});
  b.command.archivePath = target.c_str();
  b.command.secondOptionWord = kZipSecondRemovableTarget | kZipSecondSpanned;
  b.command.optionWord |= kZipOptionRemovableTarget;
  b.command.volumeSettings = &volumes;
  ASSERT_EQ(b.Run(), kZipOk);
  std::vector<std::string> dialogue;
  for (const std::string& m : b.transcript.messages) {
    if (m.rfind("0 ", 0) == 0 || m.rfind("14 ", 0) == 0 || m.rfind("13 703", 0) == 0) dialogue.push_back(m);
  }
  const std::string base = std::string(1, letter) + ":\\sets\\backup";
  const std::vector<std::string> expected = {
      "0 -1 0 " + base + ".z01", "13 703 0 ", "14 1 2 " + base + ".z01",
      "0 2 -1 " + target,        "13 703 0 ", "14 2 2 " + target};
  EXPECT_EQ(dialogue, expected);
  ASSERT_EQ(ExtractAll(medium + "/sets/backup.zip", root + "/out"), kUnzipOk);

  // Cancel at the second disk: the run stops with the cancel code.
  Backup cancelled(root + "/unused.zip", {tree + "/docs/text.txt"});
  cancelled.command.archivePath = target.c_str();
  cancelled.command.secondOptionWord = kZipSecondRemovableTarget | kZipSecondSpanned;
  cancelled.command.optionWord |= kZipOptionRemovableTarget;
  cancelled.command.volumeSettings = &volumes;
  cancelled.transcript.messageAnswer = kAnswerCancel;
  EXPECT_EQ(cancelled.Run(), kZipCancelled);

  // A source on the medium itself, and a fixed drive as target, are refused with their messages.
  hgtest::WriteFile(medium + "/on_medium.txt", "x");
  Backup same(root + "/unused.zip", {medium + "/on_medium.txt"});
  const std::string onMedium = std::string(1, letter) + ":\\on_medium.txt";
  same.items = "\"" + onMedium + "\"";
  same.command.items = same.items.c_str();
  same.command.archivePath = target.c_str();
  same.command.secondOptionWord = kZipSecondRemovableTarget | kZipSecondSpanned;
  same.command.optionWord |= kZipOptionRemovableTarget;
  same.command.volumeSettings = &volumes;
  EXPECT_EQ(same.Run(), kZipInvalidVolumeUsage);
  EXPECT_TRUE(Contains(same.transcript.messages, "6 0 0 "));
  Backup fixed(root + "/fixed.zip", {tree + "/zero.txt"});
  fixed.command.secondOptionWord = kZipSecondRemovableTarget | kZipSecondSpanned;
  fixed.command.optionWord |= kZipOptionRemovableTarget;
  fixed.command.volumeSettings = &volumes;
  EXPECT_EQ(fixed.Run(), kZipInvalidVolumeParameters);
  EXPECT_TRUE(Contains(fixed.transcript.messages, "5 0 0 "));
  platform::RemoveVirtualDrive(letter);
}

TEST(ItemListBackup, TextRequestsWriteTheCallersLog) {
  const std::string root = hgtest::MakeTempDir("log");
  hgtest::WriteFile(root + "/a.txt", "a");
  // The missing file's ':' is held as a stand-in inside; the log names it as a person named it.
  Backup b(root + "/set.zip", {root + "/a.txt", root + "/go:ne.txt"});
  b.transcript.logPath = Win(root + "/run.log");
  ASSERT_EQ(b.Run(), kZipOk);
  const std::string log = hgtest::ReadFile(root + "/run.log");
  EXPECT_EQ(log.rfind("--- ZIP Started - ", 0), 0u) << log;
  EXPECT_NE(log.find(root + "/go:ne.txt  File could not be backed up"), std::string::npos) << log;
}

int Repair(const std::string& archive, bool secondPass, Transcript& transcript) {
  const std::string a = Win(archive);
  ZipCommand c;
  InitZipCommand(c);
  c.action = kZipItemList;
  c.archivePath = a.c_str();
  (secondPass ? c.repairSecondPass : c.repairFirstPass) = 1;
  c.messageCallback = OnMessage;
  c.messageContext = &transcript;
  return dzip(&c);
}

TEST(Repair, TruncatedLastMemberIsReportedAndTheOthersKept) {
  const std::string root = hgtest::MakeTempDir("repair");
  const std::string tree = MakeSampleTree(root);
  Backup b(root + "/set.zip", {tree + "/docs/deep/deeper/small.txt", tree + "/docs/text.txt", tree + "/data.bin"});
  b.command.noFolderNames = 1;
  ASSERT_EQ(b.Run(), kZipOk);
  std::string bytes = hgtest::ReadFile(root + "/set.zip");
  const std::size_t last = bytes.rfind(std::string("PK\x03\x04", 4));
  hgtest::WriteFile(root + "/set.zip", bytes.substr(0, last + 200));
  EXPECT_NE(ExtractAll(root + "/set.zip", root + "/broken"), kUnzipOk);

  Transcript t;
  ASSERT_EQ(Repair(root + "/set.zip", false, t), kZipOk);
  EXPECT_EQ(t.messages, std::vector<std::string>{"17 0 0 data.bin"});
  EXPECT_EQ(MemberNames(root + "/set.zip"), (std::vector<std::string>{"small.txt", "text.txt"}));
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq " + Quote(root + "/set.zip")), 0);
  }
  ASSERT_EQ(ExtractAll(root + "/set.zip", root + "/out"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/out/text.txt"), hgtest::ReadFile(tree + "/docs/text.txt"));
}

TEST(Repair, SecondPassFindsMembersBehindGarbage) {
  const std::string root = hgtest::MakeTempDir("repair2");
  const std::string tree = MakeSampleTree(root);
  Backup b(root + "/set.zip", {tree + "/docs/deep/deeper/small.txt", tree + "/docs/text.txt"});
  b.command.noFolderNames = 1;
  ASSERT_EQ(b.Run(), kZipOk);
  std::string bytes = hgtest::ReadFile(root + "/set.zip");
  const std::size_t second = bytes.find(std::string("PK\x03\x04", 4), 4);
  const std::size_t directory = bytes.find(std::string("PK\x01\x02", 4));
  // Garbage between the members and no directory at all.
  const std::string damaged = bytes.substr(0, second) + "garbage!" + bytes.substr(second, directory - second);
  hgtest::WriteFile(root + "/set.zip", damaged);
  Transcript t;
  EXPECT_NE(Repair(root + "/set.zip", false, t), kZipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/set.zip"), damaged);  // a failed pass changes nothing
  ASSERT_EQ(Repair(root + "/set.zip", true, t), kZipOk);
  EXPECT_EQ(MemberNames(root + "/set.zip"), (std::vector<std::string>{"small.txt", "text.txt"}));
  if (hgtest::HaveProgram("7z")) {
    EXPECT_EQ(Shell("7z t " + Quote(root + "/set.zip") + " >/dev/null"), 0);
  }
}

}  // namespace
}  // namespace zipengine::test
