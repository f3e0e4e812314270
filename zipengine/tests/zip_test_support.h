#pragma once
// Shared steps of the engine's tests: running the peer tools, making trees of files, and calling
// the engine the way the system's callers do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "zipengine/archive_writer.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/member_data.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_command.h"

namespace zipengine::test {

inline int Shell(const std::string& command) { return hgtest::RunShell(command); }
inline std::string Quote(const std::string& text) { return hgtest::ShellQuote(text); }

inline bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// diff -r of two trees: true when both hold the same files with the same bytes.
inline bool SameTree(const std::string& a, const std::string& b) {
  return Shell("diff -r " + Quote(a) + " " + Quote(b) + " >/dev/null") == 0;
}

// A tree with text, binary and nested content and an empty folder.
inline std::string MakeSampleTree(const std::string& root) {
  const std::string tree = root + "/tree";
  Shell("mkdir -p " + Quote(tree + "/docs/deep/deeper") + " " + Quote(tree + "/empty"));
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of the sample\n";
  hgtest::WriteFile(tree + "/docs/text.txt", text);
  std::string binary;
  unsigned state = 12345;
  for (int i = 0; i < 70000; ++i) {
    state = state * 1103515245u + 12345u;
    binary.push_back(static_cast<char>(state >> 16));
  }
  hgtest::WriteFile(tree + "/data.bin", binary);
  hgtest::WriteFile(tree + "/docs/deep/deeper/small.txt", "hi\n");
  hgtest::WriteFile(tree + "/zero.txt", "");
  return tree;
}

inline std::string Win(const std::string& posix) { return platform::ToWindowsPath(posix); }

// dunzip action 8 of every member of `archive` into `destination` (Windows-form texts that
// must outlive the command), as the command is initialised.
inline UnzipCommand ExtractCommand(const std::string& archive, const std::string& destination) {
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipExtract;
  c.archivePath = archive.c_str();
  c.destination = destination.c_str();
  c.items = "*.*";
  return c;
}

// dunzip action 8 of every member into `folder`, keeping the stored folders.
inline int ExtractAll(const std::string& archive, const std::string& folder, const char* code = nullptr) {
  const std::string a = Win(archive);
  const std::string d = Win(folder);
  UnzipCommand c = ExtractCommand(a, d);
  c.overwrite = 1;
  c.flatten = 0;
  if (code) {
    c.decrypt = 1;
    c.decryptionCode = code;
  }
  return dunzip(&c);
}

// dzip action 5: one member from memory into the archive.
inline int AddMember(const std::string& archive, const std::string& name, const std::string& data,
                     const char* code = nullptr,
                     EncryptionMethod method = EncryptionMethod::kAes256) {
  const std::string a = Win(archive);
  ZipCommand c;
  InitZipCommand(c);
  c.action = kZipAddFromMemory;
  c.archivePath = a.c_str();
  c.items = name.c_str();
  c.memberData = data.data();
  c.memberLength = data.size();
  if (code) {
    c.encrypt = 1;
    c.password = code;
    c.encryptionMethod = method;
  }
  return dzip(&c);
}

// A code that is not `right`, chosen by what the members' header checks make of it. The check
// of a traditional header lets one wrong code in 256 through, and an AES verifier one in
// 65536; the headers are random, so a fixed wrong code would pass now and then.
enum class WrongCodeCheck {
  PassesTheFirstMember,  // decrypting is what finds it wrong
  FailsEveryMember,      // refused before anything is written: an empty member, whose
                         // decrypted content can never show the code wrong, included
};

inline std::string WrongCode(const std::string& archive, const std::string& right, WrongCodeCheck wanted) {
  int error = 0;
  auto file = FileSource::Open(archive, error);
  CentralDirectory directory;
  if (!file || ReadCentralDirectory(*file, directory) != kUnzipOk || directory.members.empty()) return "";
  for (int i = 0; i < 1000000; ++i) {
    const std::string code = "guess" + std::to_string(i);
    if (code == right) continue;
    if (wanted == WrongCodeCheck::PassesTheFirstMember) {
      if (CheckMemberPassword(*file, directory.members[0], &code) == kUnzipOk) return code;
      continue;
    }
    bool anyPasses = false;
    for (const ZipMember& member : directory.members)
      anyPasses = anyPasses || (member.IsEncrypted() && CheckMemberPassword(*file, member, &code) == kUnzipOk);
    if (!anyPasses) return code;
  }
  return "";
}

// A member of a test archive: a link has Unix mode S_IFLNK and the link's text as its data.
struct TestMember {
  std::string name;
  std::string data;
  std::uint32_t unixMode = 0100644;
  int level = 5;  // 0 stores the bytes as they are
};

inline void WriteTestArchive(const std::string& path, const std::vector<TestMember>& members) {
  ArchiveWriter writer;
  ASSERT_TRUE(writer.OpenFile(path));
  for (const TestMember& member : members) {
    NewMember described;
    described.name = member.name;
    described.modifiedTime = 1700000000;
    described.unixMode = member.unixMode;
    described.level = member.level;
    ASSERT_EQ(writer.AddFromMemory(described, reinterpret_cast<const std::uint8_t*>(member.data.data()),
                                   member.data.size()),
              kZipOk);
  }
  ASSERT_EQ(writer.Finish(""), kZipOk);
}

}  // namespace zipengine::test
