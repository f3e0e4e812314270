#include "common/folders_and_files.h"

#include <gtest/gtest.h>

namespace {

// Names collide across files and folders as disc readers would see them: files without regard
// to case, folders exactly.
TEST(FoldersAndFilesTest, NameCollisionsBetweenFilesAndFolders) {
  CFoldersAndFiles root;
  ASSERT_TRUE(root.AddFile("DATA", "C:\\x\\DATA", 1));
  EXPECT_EQ(root.AddSubFolder("Data", ""), nullptr);
  EXPECT_FALSE(root.AddFile("data", "C:\\y\\data", 2));

  CFoldersAndFiles other;
  ASSERT_NE(other.AddSubFolder("Data", "C:\\Data"), nullptr);
  EXPECT_TRUE(other.AddFile("DATA", "C:\\z\\DATA", 3));
  EXPECT_FALSE(other.AddFile("Data", "C:\\z\\Data", 3));
  EXPECT_EQ(other.AddSubFolder("Data", ""), nullptr);
  EXPECT_EQ(other.FindSubFolder("Data")->GetSourcePath(), "C:\\Data");
  EXPECT_EQ(other.FindSubFolder("DATA"), nullptr);
}

// Files arrive in list order, not sorted: every earlier name is still found.
TEST(FoldersAndFilesTest, DuplicateFoundWhateverTheOrderOfAdding) {
  CFoldersAndFiles folder;
  for (const char* name : {"c", "a", "b", "e", "d"}) ASSERT_TRUE(folder.AddFile(name, name, 0));
  for (const char* name : {"c", "A", "b", "E", "d"}) EXPECT_FALSE(folder.AddFile(name, name, 0)) << name;
  ASSERT_EQ(folder.Files().GetSize(), 5);
  EXPECT_EQ(folder.Files()[0].name, "c");
  EXPECT_EQ(folder.Files().Find(CFileEntry("D", "", 0), 0, -1), 4);
  EXPECT_EQ(folder.Files().Find(CFileEntry("D", "", 0), 0, 3), -1);
}

TEST(FoldersAndFilesTest, RemoveAllEmptiesTheWholeTree) {
  CFoldersAndFiles root;
  CFoldersAndFiles* a = root.AddSubFolder("a", "");
  a->AddSubFolder("b", "")->AddFile("f", "C:\\f", 4);
  root.AddFile("g", "C:\\g", 5);
  root.RemoveAll();
  EXPECT_TRUE(root.SubFolders().empty());
  EXPECT_EQ(root.Files().GetSize(), 0);
  EXPECT_TRUE(root.AddFile("a", "C:\\a", 1));
}

}  // namespace
