/*
 * Feeds files, folders and streams into a DiscImage and checks what is refused, what is kept and
 * what reaches an emulated medium. Names and sources are judged when they are added; a result made
 * by CreateResult or a file made by WriteImageFile is what a Recorder later writes. A result reads
 * its sources during the write and stays tied to the image it came from, so two tests change a
 * source or the image in between and expect the write to fail. The remaining round trip compares
 * whole trees of fingerprints read back from the image file and from the drive letter.
 */
#include "disc_test_support.h"

#include "platform/base/path_map.h"
#include "platform/disc/media_types.h"

#include <hgtest/test_root.h>

#include <cstdio>

#include <unistd.h>

namespace platform {
namespace {

class DiscImageTest : public EmulatedDiscTest {
 protected:
  std::string Source(const std::string& content) {
    // The file name is fixed, so two sources within one test stay apart only through the separate
    // folder asked for on each call.
    const std::string path = hgtest::MakeTempDir("src") + "/source.bin";
    hgtest::WriteFile(path, content);
    return path;
  }
};

TEST_F(DiscImageTest, FoldersAndFilesKeepTheirNamesApart) {
  DiscImage image;
  const std::string a = Source("a");
  EXPECT_FALSE(image.HasFiles());
  EXPECT_EQ(image.AddFolder("\\Backup\\2024"), kDiscOk);  // parents are made
  // Letter case, the kind of slash and a trailing slash do not make a different folder: this is
  // the one added on the line before.
  EXPECT_EQ(image.AddFolder("/backup/2024/"), kDiscFolderExists);
  // The root exists from the start, so adding it reports an existing folder even on a new image.
  EXPECT_EQ(image.AddFolder("\\"), kDiscFolderExists);
  EXPECT_FALSE(image.HasFiles());
  EXPECT_EQ(image.AddFile("\\Backup\\2024\\a.zip", a, IfFileExists::Report), kDiscOk);
  EXPECT_TRUE(image.HasFiles());
  EXPECT_EQ(image.AddFile("\\BACKUP\\2024\\A.ZIP", a, IfFileExists::Report), kDiscFileExists);
  // Replace lets a file take the place of a file, but not of a folder.
  EXPECT_EQ(image.AddFile("\\Backup\\2024", a, IfFileExists::Replace), kDiscFileExists);  // a folder
  EXPECT_EQ(image.AddFolder("\\Backup\\2024\\a.zip"), kDiscFileExists);
  // A file cannot act as a parent, so making the missing parents stops at a.zip with the same
  // result as a direct clash.
  EXPECT_EQ(image.AddFolder("\\Backup\\2024\\a.zip\\below"), kDiscFileExists);
  EXPECT_EQ(image.AddFile("\\Backup\\2024\\a.zip", std::make_unique<TextStream>("newer"), IfFileExists::Replace),
            kDiscOk);
  // The empty pointer is typed so that the stream overload is chosen, which refuses it.
  EXPECT_EQ(image.AddFile("\\Loose\\b.txt", std::unique_ptr<DiscStream>(), IfFileExists::Report), kDiscInvalidArgument);
}

TEST_F(DiscImageTest, NamesJolietCannotKeepAreRefused) {
  DiscImage image;
  const std::string a = Source("a");
  // The limits are tested from both sides: 103 characters pass and 104 fail. In the tab case the
  // escape is followed by "here", so the name holds a real control character. In the non-UTF-8
  // case 0xC3 opens a two-byte sequence that 0x28 cannot continue.
  const struct {
    std::string name;
    DiscResult result;
  } cases[] = {
      {"star*.txt", kDiscBadName},
      {"colon:.txt", kDiscBadName},
      {"semi;1.txt", kDiscBadName},
      {"what?.txt", kDiscBadName},
      {std::string("tab\there.txt"), kDiscBadName},
      {"\xC3\x28.txt", kDiscBadName},  // not UTF-8
      {std::string(104, 'n'), kDiscBadName},
      {std::string(103, 'n'), kDiscOk},
      {std::string(34, 'x') + "\xE2\x98\x95", kDiscOk},  // 35 UTF-16 units
      {"..", kDiscBadName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image.AddFile("\\" + c.name, a, IfFileExists::Report), c.result) << c.name;
    // The folder goes below \d because the file of the same name already sits in the root; side by
    // side, the accepted names would clash.
    EXPECT_EQ(image.AddFolder("\\d\\" + c.name), c.result) << c.name;
  }
  EXPECT_EQ(image.SetVolumeLabel(std::string(33, 'L')), kDiscBadName);
  EXPECT_EQ(image.SetVolumeLabel(std::string(32, 'L')), kDiscOk);
}

TEST_F(DiscImageTest, SourceThatCannotBeOpenedIsTheCallersError) {
  DiscImage image;
  const std::string folder = hgtest::MakeTempDir("sources");
  // Sources are opened while being added, so each error surfaces here and not at the write, and a
  // failed add leaves no entry behind.
  EXPECT_EQ(image.AddFile("\\missing.txt", folder + "/missing.txt", IfFileExists::Report),
            DiscResultFromError(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(image.AddFile("\\folder.txt", folder, IfFileExists::Report), DiscResultFromError(ERROR_DIRECTORY));
  EXPECT_EQ(image.AddFile("\\nodrive.txt", "Q:\\x.txt", IfFileExists::Report),
            DiscResultFromError(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(image.HasFiles());
}

// A source that changes after it was added cannot give what the image promised for it: the
// write fails with the source's error and the medium stays as it was.
TEST_F(DiscImageTest, SourceThatShrinksBeforeTheWriteFailsIt) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  const std::string source = Source(std::string(100000, 's'));
  DiscImage image;
  ASSERT_EQ(image.AddFile("\\s.bin", source, IfFileExists::Report), kDiscOk);
  // The cut comes after AddFile has seen 100000 bytes. CreateResult still succeeds, and the 99000
  // missing bytes are noticed only when the content is read.
  ASSERT_EQ(::truncate(source.c_str(), 1000), 0);
  std::unique_ptr<ImageResult> result;
  ASSERT_EQ(image.CreateResult(&result), kDiscOk);
  EXPECT_EQ(recorder->WriteImage(*result, {}, {}), DiscResultFromError(ERROR_HANDLE_EOF));
  EXPECT_EQ(hgtest::ReadFile(mediaFile_), "");
  char buffer[4096];
  LONGLONG got = 0;
  // The failed write has already read part of the result, so it must go back to the start. The
  // loop ends on 0 as well as on a negative count, and the check after it tells a failure (-1)
  // from a normal end (0).
  ASSERT_TRUE(result->Rewind());
  while ((got = result->Read(buffer, sizeof buffer)) > 0) {
  }
  EXPECT_EQ(got, -1);
}

TEST_F(DiscImageTest, ImageFileIsReadByPeersAndBurntAsItIs) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  const std::string tree = hgtest::MakeTempDir("tree");
  MakeFixtureTree(tree);
  DiscImage image;
  ASSERT_EQ(image.SetVolumeLabel("IMAGE_FILE"), kDiscOk);
  AddTreeToImage(image, tree, "\\Files");
  ASSERT_EQ(image.AddFile("\\note.txt", std::make_unique<TextStream>("from a stream"), IfFileExists::Report), kDiscOk);
  const std::string imageFile = hgtest::MakeTempDir("image") + "/backup.iso";
  ASSERT_EQ(image.WriteImageFile(imageFile), kDiscOk);
  std::map<std::string, std::string> expected = {{"Files", "<dir>"}, {"note.txt", Fingerprint("from a stream")}};
  // ReadTree gives paths relative to the fixture's root, while on the disc they sit one level
  // down: "top.txt" is expected as "Files/top.txt". The Files folder itself is listed by hand
  // above.
  for (const auto& [path, content] : ReadTree(tree)) expected["Files/" + path] = content;
  EXPECT_EQ(ReadTree(XorrisoExtract(imageFile)), expected);

  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  std::unique_ptr<DiscStream> stream = OpenFileStream(imageFile);
  ASSERT_TRUE(stream);
  ASSERT_EQ(recorder->WriteStream(*stream, {}, {}), kDiscOk);
  EXPECT_EQ(ReadTree(ToPosixPath("E:\\")), expected);
  // An image starts at the first sector: a write-once medium with a session cannot take it.
  EXPECT_EQ(recorder->WriteStream(*stream, {}, {}), kDiscImageNotForMedium);
}

TEST_F(DiscImageTest, ResultStandsForTheImageAsItWasMade) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaDvdPlusRw);
  DiscImage image;
  ASSERT_EQ(image.AddFile("\\a.txt", Source("a"), IfFileExists::Report), kDiscOk);
  std::unique_ptr<ImageResult> result;
  ASSERT_EQ(image.CreateResult(&result), kDiscOk);
  // The size is whole sectors of 2048 bytes, and with nothing imported the image starts at sector
  // 0.
  EXPECT_EQ(result->Size(), static_cast<ULONGLONG>(result->SectorCount()) * 2048);
  EXPECT_EQ(result->StartLba(), 0u);
  // Adding b.txt makes the earlier result stale. It no longer matches the image, so both the write
  // and a direct read refuse it.
  ASSERT_EQ(image.AddFile("\\b.txt", Source("b"), IfFileExists::Report), kDiscOk);
  EXPECT_EQ(recorder->WriteImage(*result, {}, {}), kDiscInvalidArgument);
  char byte;
  EXPECT_EQ(result->Read(&byte, 1), -1);
}

}  // namespace
}  // namespace platform
