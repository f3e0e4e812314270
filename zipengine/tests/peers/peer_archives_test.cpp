// Archives the peers make (Info-ZIP zip, 7-Zip, Python's zipfile), made here at test time from
// small trees: each is listed (names as in the tree), tested and extracted (the tree byte for
// byte). Slow (one archive holds 70,000 members), so a test program of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/archive_entry.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

struct PeerArchive {
  const char* name;
  const char* peer;    // the program the recipe needs
  const char* tree;    // the source tree: sample, links, cp437, utf8, many, empty, pair
  const char* recipe;  // shell, with $T the tree, $A the archive, $R a scratch folder
  const char* code;
  int listed;     // dunzip action 1
  int extracted;  // action 8, testing and writing alike
  const char* notExtracted = "";  // a member that is listed but cannot be extracted
};

// Python's zipfile writes a name in code page 437 (no UTF-8 flag) from an MS-DOS host; with
// `--unicode-field`, the stored name is a lossy one and an Info-ZIP Unicode path field holds
// the real one.
constexpr const char* kPythonDosName = R"(python3 - "$A" "$@" <<'PY'
import struct, sys, zipfile, zlib
name = 'Grüße.txt'
stored = b'Gr??e.txt' if len(sys.argv) > 2 else name.encode('cp437')
class DosInfo(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return stored, self.flag_bits
info = DosInfo(name, date_time=(2020, 5, 17, 10, 30, 0))
info.create_system = 0
if len(sys.argv) > 2:
    utf8 = name.encode('utf-8')
    info.extra = struct.pack('<HHBI', 0x7075, 5 + len(utf8), 1, zlib.crc32(stored)) + utf8
with zipfile.ZipFile(sys.argv[1], 'w') as archive:
    archive.writestr(info, 'hallo\n')
PY)";

const PeerArchive kPeerArchives[] = {
    {"zip -r", "zip", "sample", "cd \"$T\" && zip -qr \"$A\" .", nullptr, kUnzipOk, kUnzipOk},
    {"streamed zip", "zip", "sample", "cd \"$T\" && zip -qr - . > \"$A\"", nullptr, kUnzipOk, kUnzipOk},
    {"zip -P", "zip", "sample", "cd \"$T\" && zip -qr -P s3cret \"$A\" .", "s3cret", kUnzipOk, kUnzipOk},
    {"7z AES", "7z", "sample", "cd \"$T\" && 7z a -tzip -mem=AES256 -ps3cret \"$A\" . >/dev/null", "s3cret",
     kUnzipOk, kUnzipOk},
    {"zip -s split", "zip", "sample", "cd \"$T\" && zip -qr -s 64k \"$A\" .", nullptr, kUnzipOk, kUnzipOk},
    {"zip -s joined", "zip", "sample",
     "cd \"$T\" && zip -qr -s 64k \"$R/split.zip\" . && zip -q -s 0 \"$R/split.zip\" --out \"$A\"", nullptr,
     kUnzipOk, kUnzipOk},
    {"zip -y links", "zip", "links", "cd \"$T\" && zip -qry \"$A\" .", nullptr, kUnzipOk, kUnzipOk},
    {"cp437 name by Python", "python3", "cp437", kPythonDosName, nullptr, kUnzipOk, kUnzipOk},
    {"Unicode path field by Python", "python3", "cp437",
     "set -- --unicode-field; " /* the recipe reads it as its second argument */, nullptr, kUnzipOk, kUnzipOk},
    {"utf-8 name by 7z", "7z", "utf8", "cd \"$T\" && LC_ALL=C.UTF-8 7z a -tzip \"$A\" . >/dev/null", nullptr,
     kUnzipOk, kUnzipOk},
    {"empty", "python3", "empty", "python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], \"w\").close()' \"$A\"",
     nullptr, kUnzipOk, kUnzipNothingToExtract},
    {"commented", "zip", "sample", "cd \"$T\" && echo 'weekly set' | zip -qr -z \"$A\" .", nullptr, kUnzipOk,
     kUnzipOk},
    {"stored", "zip", "sample", "cd \"$T\" && zip -qr -0 \"$A\" .", nullptr, kUnzipOk, kUnzipOk},
    {"bzip2 beside deflate", "zip", "pair",
     "cd \"$T\" && zip -q \"$A\" text.txt && zip -q -Z bzip2 \"$A\" other.txt", nullptr, kUnzipOk,
     kUnzipUnsupportedMethod, "other.txt"},
    {"stub in front", "zip", "sample",
     "cd \"$T\" && zip -qr \"$R/plain.zip\" . && { yes stub | head -c 4099; cat \"$R/plain.zip\"; } > \"$A\"",
     nullptr, kUnzipOk, kUnzipOk},
};

// The trees the recipes archive, made once.
class PeerArchives : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new std::string(hgtest::MakeTempDir("peers"));
    const std::string& r = *root_;
    MakeSampleTree(r + "/sample-parent");
    Shell("mv " + Quote(r + "/sample-parent/tree") + " " + Quote(r + "/sample"));
    Shell("cp -r " + Quote(r + "/sample") + " " + Quote(r + "/links") + " && cd " + Quote(r + "/links") +
          " && ln -s docs/text.txt link.txt && ln -s docs/deep deeplink");
    Shell("mkdir -p " + Quote(r + "/cp437") + " && printf 'hallo\\n' > " + Quote(r + "/cp437/Grüße.txt") +
          " && touch -d '2020-05-17 10:30' " + Quote(r + "/cp437/Grüße.txt"));
    Shell("mkdir -p " + Quote(r + "/utf8/dossier") + " && printf 'crème\\n' > " +
          Quote(r + "/utf8/dossier/naïve café.txt"));
    Shell("mkdir -p " + Quote(r + "/empty") + " " + Quote(r + "/pair") + " && seq 1 5000 > " +
          Quote(r + "/pair/text.txt") + " && seq 7 9000 > " + Quote(r + "/pair/other.txt"));
  }
  static void TearDownTestSuite() { delete root_; }
  static std::string* root_;
};

std::string* PeerArchives::root_ = nullptr;

// The names of the files and links of a tree, '\' separated, sorted.
std::vector<std::string> TreeNames(const std::string& tree) {
  const std::string list = tree + ".names";
  Shell("cd " + Quote(tree) + " && find . \\( -type f -o -type l \\) | sed 's|^\\./||' | LC_ALL=C sort > " + Quote(list));
  std::vector<std::string> names;
  std::string text = hgtest::ReadFile(list);
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    std::string name = text.substr(start, end - start);
    std::replace(name.begin(), name.end(), '/', '\\');
    names.push_back(name);
  }
  return names;
}

// Action 1, then action 2 for every member: the names of the members that are no folders.
int ListedNames(const std::string& archive, std::vector<std::string>& names) {
  const std::string a = Win(archive);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipTest;
  c.archivePath = a.c_str();
  const int tested = dunzip(&c);
  ArchiveEntry entry;
  c.action = kUnzipEntryInfo;
  c.entry = &entry;
  for (std::uint32_t i = 0, count = c.memberCount; i < count; ++i) {
    c.entryIndex = static_cast<std::int32_t>(i);
    if (dunzip(&c) != kUnzipOk) return kUnzipFailed;
    if ((entry.attributes & kEntryFolderAttribute) == 0) names.push_back(entry.name.data());
  }
  std::sort(names.begin(), names.end());
  return tested;
}

int TestOnly(const std::string& archive, const char* code) {
  const std::string a = Win(archive);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipExtract;
  c.archivePath = a.c_str();
  c.testOnly = 1;
  if (code) {
    c.decrypt = 1;
    c.decryptionCode = code;
  }
  return dunzip(&c);
}

// The peer's archive of the tree, made in the scratch folder, is listed with the tree's names,
// tested, and extracted as the tree (but for the member the peer says cannot be).
void ExpectAsItsSourceTree(const PeerArchive& peer, const std::string& tree, const std::string& scratch) {
  if (!hgtest::HaveProgram(peer.peer)) {
    ADD_FAILURE() << peer.peer << " is not installed (scripts/deps.sh)";
    return;
  }
  const std::string archive = scratch + "/archive.zip";
  Shell("mkdir -p " + Quote(scratch));
  std::string recipe = peer.recipe;
  if (std::string(peer.name).find("Unicode path") != std::string::npos) recipe += kPythonDosName;
  ASSERT_EQ(Shell("export T=" + Quote(tree) + " A=" + Quote(archive) + " R=" + Quote(scratch) + "; " + recipe), 0);

  std::vector<std::string> names;
  EXPECT_EQ(ListedNames(archive, names), peer.listed);
  EXPECT_EQ(names, TreeNames(tree));
  EXPECT_EQ(TestOnly(archive, peer.code), peer.extracted);
  const std::string out = scratch + "/out";
  EXPECT_EQ(ExtractAll(archive, out, peer.code), peer.extracted);
  if (peer.extracted == kUnzipNothingToExtract) return;
  const std::string exclude = peer.notExtracted[0] ? std::string(" -x ") + Quote(peer.notExtracted) : "";
  EXPECT_EQ(Shell("diff -r --no-dereference" + exclude + " " + Quote(tree) + " " + Quote(out) + " >/dev/null"), 0);
  if (peer.notExtracted[0]) {
    EXPECT_FALSE(FileExists(out + "/" + peer.notExtracted));
  }
}

TEST_F(PeerArchives, ListTestAndExtractAsTheirSourceTree) {
  int number = 0;
  for (const PeerArchive& peer : kPeerArchives) {
    SCOPED_TRACE(peer.name);
    ExpectAsItsSourceTree(peer, *root_ + "/" + peer.tree, *root_ + "/case" + std::to_string(++number));
  }
}

// More members than the end record's 16-bit count holds: zip writes a ZIP64 end record. The
// count is what this shows, so only the first file of each folder holds data (its folder's name):
// on a disc mounted with discard, removing the two trees took three minutes with data in every
// file, and three seconds so.
TEST_F(PeerArchives, SeventyThousandMembersListTestAndExtractAsTheirSourceTree) {
  const std::string tree = *root_ + "/many";
  ASSERT_EQ(Shell("python3 -c 'import os, sys\nfor f in range(70):\n  d = \"f%02d\" % f\n"
                  "  os.makedirs(os.path.join(sys.argv[1], d))\n  for i in range(1000):\n"
                  "    open(os.path.join(sys.argv[1], d, \"m%04d.txt\" % i), \"w\").write(\"\" if i else d)' " +
                  Quote(tree)),
            0);
  ExpectAsItsSourceTree({"70,000 members", "zip", "many", "cd \"$T\" && zip -qr \"$A\" .", nullptr, kUnzipOk, kUnzipOk},
                        tree, *root_ + "/many-case");
}

}  // namespace
}  // namespace zipengine::test
