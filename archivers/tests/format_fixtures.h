#pragma once
// Archives of every foreign format made at test time by the formats' own tools (tar, arj,
// lha a0, gcab, gzip, mpack, uuencode, binhex -d, mscompress) from members written here, and
// the damage the tests do to them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archivers/foreign_reader.h"
#include "archivers/testing/archiver_test_support.h"

namespace harrowg9::test {

namespace fs = std::filesystem;

struct Member {
  std::string name;  // '/' separated
  std::string content;
};

// How a format makes an archive of members, and what it can say about damage.
struct Fixture {
  ForeignArchiveType type;
  const char* tool;
  // Makes `dir`/archive.<ext> from the members, written first below `dir`/src.
  std::string (*make)(const std::string& dir, const std::vector<Member>& members);
  bool keepsFolders;      // extracts stored folders (else only the file-name part)
  bool checksData;        // a CRC or length check catches a changed byte or a cut
  bool listsEmptyMember;  // a zero-length member is listed (tar passes them over)
  // Rewrites the stored name "zz/evil.txt" (or "zz_evil.txt") as "../evil.txt"; null when the
  // name cannot be changed without making the whole header anew.
  void (*climbOut)(std::string& archive);
};

inline std::string Source(const std::string& dir, const std::vector<Member>& members) {
  const std::string src = dir + "/src";
  for (const Member& member : members) {
    fs::create_directories(fs::path(src + "/" + member.name).parent_path());
    hgtest::WriteFile(src + "/" + member.name, member.content);
  }
  return src;
}

inline std::string Names(const std::vector<Member>& members) {
  std::string names;
  for (const Member& member : members) names += " '" + member.name + "'";
  return names;
}

inline std::string MakeWith(const std::string& dir, const std::vector<Member>& members, const std::string& archive,
                     const std::string& command) {
  const std::string src = Source(dir, members);
  RunShell("cd '" + src + "' && (" + command + ") > /dev/null 2>&1");
  return dir + "/" + archive;
}

// Single-member formats hold the first member only.
inline std::string MakeTar(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.tar", "tar --format=ustar -cf ../a.tar" + Names(m));
}
inline std::string MakeArj(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.arj", "arj a -m0 ../a.arj" + Names(m));
}
inline std::string MakeLha(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.lzh", "lha a0z ../a.lzh" + Names(m));
}
inline std::string MakeCab(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.cab", "gcab -c ../a.cab" + Names(m));
}
inline std::string MakeGzip(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.gz", "gzip -N -c '" + m[0].name + "' > ../a.gz");
}
inline std::string MakeMail(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.mme", "mpack -s parts -o ../a.mme '" + m[0].name + "'");
}
inline std::string MakeUue(const std::string& dir, const std::vector<Member>& m) {
  std::string command = ": > ../a.uue";
  for (const Member& member : m) command += " && uuencode '" + member.name + "' '" + member.name + "' >> ../a.uue";
  return MakeWith(dir, m, "a.uue", command);
}
inline std::string MakeBinHex(const std::string& dir, const std::vector<Member>& m) {
  return MakeWith(dir, m, "a.hqx", "binhex -d '" + m[0].name + "' > ../a.hqx");
}
inline std::string MakeCompressed(const std::string& dir, const std::vector<Member>& m) {
  const std::string name = m[0].name;
  return MakeWith(dir, m, "src/" + name + "_", "mscompress '" + name + "'");
}

inline void Patch(std::string& bytes, std::string_view from, std::string_view to) {
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}

inline void ClimbOutPlain(std::string& archive) {
  std::string bytes = hgtest::ReadFile(archive);
  Patch(bytes, bytes.find("zz/evil.txt") != std::string::npos ? "zz/evil.txt" : "zz_evil.txt", "../evil.txt");
  hgtest::WriteFile(archive, bytes);
}
inline void ClimbOutCab(std::string& archive) {
  std::string bytes = hgtest::ReadFile(archive);
  Patch(bytes, "zz\\evil.txt", "..\\evil.txt");
  hgtest::WriteFile(archive, bytes);
}
// The tar header checksum is the sum of its bytes with the field read as blanks.
inline void ClimbOutTar(std::string& archive) {
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t header = bytes.find("zz/evil.txt") / 512 * 512;
  Patch(bytes, "zz/evil.txt", "../evil.txt");
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(header + 148), 8, ' ');
  unsigned sum = 0;
  for (std::size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(bytes[header + i]);
  std::snprintf(bytes.data() + header + 148, 8, "%06o", sum);
  hgtest::WriteFile(archive, bytes);
}
// An ARJ basic header ends in the CRC-32 of its bytes.
inline void ClimbOutArj(std::string& archive) {
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t name = bytes.find("zz/evil.txt");
  Patch(bytes, "zz/evil.txt", "../evil.txt");
  const std::size_t header = bytes.rfind("\x60\xEA", name);
  const std::size_t size = static_cast<unsigned char>(bytes[header + 2]) | static_cast<unsigned char>(bytes[header + 3]) << 8;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + header + 4), static_cast<uInt>(size));
  for (int i = 0; i < 4; ++i) bytes[header + 4 + size + i] = static_cast<char>(crc >> (8 * i));
  hgtest::WriteFile(archive, bytes);
}
// A level-0 LHA header carries the 8-bit sum of its bytes from the third on.
inline void ClimbOutLha(std::string& archive) {
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t name = bytes.find("zz");
  Patch(bytes, "zz", "..");
  const std::size_t header = name - 22;
  unsigned sum = 0;
  for (std::size_t i = 0; i < static_cast<unsigned char>(bytes[header]); ++i) sum += static_cast<unsigned char>(bytes[header + 2 + i]);
  bytes[header + 1] = static_cast<char>(sum);
  hgtest::WriteFile(archive, bytes);
}

inline const Fixture kFixtures[] = {
    {kArchiveTypeUuencoded, "uuencode", MakeUue, false, false, true, ClimbOutPlain},
    {kArchiveTypeMail, "mpack", MakeMail, false, false, true, ClimbOutPlain},
    {kArchiveTypeGzipFamily, "gzip", MakeGzip, false, true, true, ClimbOutPlain},
    {kArchiveTypeTar, "tar", MakeTar, true, false, false, ClimbOutTar},
    {kArchiveTypeBinHex, "binhex", MakeBinHex, false, true, false, nullptr},
    {kArchiveTypeArj, "arj", MakeArj, true, true, true, ClimbOutArj},
    {kArchiveTypeLha, "lha", MakeLha, true, true, true, ClimbOutLha},
    {kArchiveTypeCabinet, "gcab", MakeCab, true, true, true, ClimbOutCab},
    {kArchiveTypeWindowsCompressed, "mscompress", MakeCompressed, false, false, true, nullptr},
};

inline std::string Pattern(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>("harrowgleam\n"[i % 12] ^ (i / 12 % 3));
  return text;
}

struct Listed {
  ArchiveListing listing;
  std::vector<ArchiveEntry> entries;
};

inline Listed ListArchive(const ForeignFormat& format, const std::string& archive) {
  Listed listed;
  listed.entries.resize(static_cast<std::size_t>(std::max(0, format.count(archive))));
  listed.entries.resize(static_cast<std::size_t>(std::max(0, format.list(archive, listed.entries, listed.listing))));
  return listed;
}

inline int Extract(const ForeignFormat& format, const std::string& archive, const Listed& listed, int position,
            const std::string& target, std::string& written) {
  return format.extract(ForeignMember{archive, target, position, listed.entries, true}, written);
}

}  // namespace harrowg9::test
