// Restores from archives of foreign formats, each made by its own tool and opened through the
// listing dispatch as the program opens it; the overwrite options hold although the readers
// replace files silently, and a member whose name climbs out of the target writes nothing. What
// comes back equals what the format's own extracting tool makes of the same archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archivers/tests/format_fixtures.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

// How a format's own tool extracts an archive `A` into the current folder. Single-name formats
// write one file: uudecode needs the member's folder, hexbin writes the data fork as
// "<name>.data", msexpand reads a stream.
struct PeerExtraction {
  const char* format;  // the fixture's tool
  const char* tool;
  const char* command;
};
constexpr PeerExtraction kPeers[] = {
    {"uuencode", "uudecode", "mkdir -p docs && uudecode \"$A\""},
    {"mpack", "munpack", "munpack -q \"$A\""},
    {"gzip", "gzip", "cp \"$A\" . && gzip -dN ./*.gz"},
    {"tar", "tar", "tar -xf \"$A\""},
    {"binhex", "hexbin", "hexbin -d -n a.txt \"$A\" && mv a.txt.data a.txt"},
    {"arj", "arj", "arj x -y \"$A\""},
    {"lha", "lha", "lha xq \"$A\""},
    {"gcab", "gcab", "gcab -x \"$A\""},
    {"mscompress", "msexpand", "msexpand < \"$A\" > a.txt"},
};

const PeerExtraction* PeerOf(const std::string& format) {
  for (const PeerExtraction& peer : kPeers) {
    if (format == peer.format) return &peer;
  }
  return nullptr;
}

// The peer's files by the names the restore gives them: whole paths where the format keeps
// folders, else file names.
std::map<std::string, std::string> PeerFiles(const std::string& folder, bool keepsFolders) {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const std::filesystem::path name =
        keepsFolders ? std::filesystem::relative(item.path(), folder) : item.path().filename();
    files[name.string()] = hgtest::ReadFile(item.path().string());
  }
  return files;
}

class ForeignRestoreTest : public test::RestoreRunTest {
 protected:
  // The archive opened as the program opens it, restored into `folder` below the test's folder.
  void RestoreArchive(const std::string& archive, const std::string& folder, int overwrite = 0) {
    auto listing = std::shared_ptr<ArchiveListing>(new ArchiveListing, DeleteArchiveListing);
    ASSERT_EQ(OpenArchiveListing(platform::ToWindowsPath(archive), *listing, 0, true, nullptr, 0, true, nullptr, false), 1);
    ExtractWizardData data;
    ToFolder(data, Windows(folder), 1);
    data.overwriteRule = overwrite;
    data.currentListing = listing;
    Restore(data, std::filesystem::path(archive).filename().string());
  }
};

}  // namespace

TEST_F(ForeignRestoreTest, EveryFormatRestoresWhatItsToolArchived) {
  const std::vector<test::Member> members{{"docs/a.txt", test::Pattern(3000)}, {"b.txt", "bee\n"}};
  for (const test::Fixture& fixture : test::kFixtures) {
    SCOPED_TRACE(fixture.tool);
    if (!hgtest::HaveProgram(fixture.tool)) continue;
    const std::string dir = hgtest::MakeTempDir(fixture.tool);
    const std::string archive = fixture.make(dir, members);
    const std::string folder = std::string("out-") + fixture.tool;
    RestoreArchive(archive, folder);
    const std::string name = std::filesystem::path(archive).filename().string();
    EXPECT_TRUE(Restored(name));
    if (const PeerExtraction* peer = PeerOf(fixture.tool); peer != nullptr && hgtest::HaveProgram(peer->tool)) {
      const std::string peerFolder = hgtest::MakeTempDir(std::string("peer-") + fixture.tool);
      ASSERT_EQ(hgtest::RunShell("cd '" + peerFolder + "' && A='" + archive + "' && (" + peer->command + ") >/dev/null 2>&1"), 0);
      const std::map<std::string, std::string> peerFiles = PeerFiles(peerFolder, fixture.keepsFolders);
      EXPECT_FALSE(peerFiles.empty());
      const test::Tree restored = test::TreeOf(Posix(folder));
      for (const auto& [file, bytes] : peerFiles) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(restored.contains(file));
        EXPECT_EQ(restored.at(file).bytes, bytes);
      }
      if (fixture.keepsFolders) {
        std::size_t restoredFiles = 0;
        for (const auto& [file, item] : restored) restoredFiles += item.bytes != "<folder>";
        EXPECT_EQ(restoredFiles, peerFiles.size()) << "name for name";
      }
    }
    const std::string first = fixture.keepsFolders ? "docs/a.txt" : "a.txt";
    EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/" + first)), members[0].content);
    if (fixture.keepsFolders) {
      EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/b.txt")), "bee\n");
    }

    // "Never overwrite" keeps a file the reader would have replaced.
    hgtest::WriteFile(Posix(folder + "/" + first), "mine");
    RestoreArchive(archive, folder, 1);
    EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/" + first)), "mine");
  }
}

TEST_F(ForeignRestoreTest, MemberClimbingOutOfTheTargetWritesNothingOutside) {
  for (const test::Fixture& fixture : test::kFixtures) {
    if (fixture.climbOut == nullptr) continue;
    SCOPED_TRACE(fixture.tool);
    if (!hgtest::HaveProgram(fixture.tool)) continue;
    const std::string dir = hgtest::MakeTempDir(fixture.tool);
    const std::string climbing = fixture.keepsFolders ? "zz/evil.txt" : "zz_evil.txt";
    std::string archive = fixture.make(dir, {{climbing, "evil\n"}, {"fine.txt", "fine\n"}});
    fixture.climbOut(archive);
    const std::string folder = std::string("climb-") + fixture.tool + "/target";
    std::filesystem::create_directories(Posix(folder));
    auto listing = std::shared_ptr<ArchiveListing>(new ArchiveListing, DeleteArchiveListing);
    if (OpenArchiveListing(platform::ToWindowsPath(archive), *listing, 0, true, nullptr, 0, true, nullptr, false) != 1) {
      continue;  // the reader refuses the whole archive: nothing can be written
    }
    ExtractWizardData data;
    ToFolder(data, Windows(folder), 1);
    data.currentListing = listing;
    data.ignoreErrors = 1;
    // Readers that keep folders refuse the member (the skip report names it); the others take
    // its file name alone, inside the target.
    const std::size_t reported = Count(ProgramLog(), "evil.txt\r\n");
    Restore(data, std::filesystem::path(archive).filename().string());
    EXPECT_EQ(Count(ProgramLog(), "evil.txt\r\n"), reported + (fixture.keepsFolders ? 1u : 0u));
    EXPECT_FALSE(std::filesystem::exists(Posix(folder + "/../evil.txt")));
    EXPECT_FALSE(std::filesystem::exists(Posix("evil.txt")));
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    if (fixture.keepsFolders) {
      EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/fine.txt")), "fine\n");
    }
  }
}

}  // namespace harrowg9
