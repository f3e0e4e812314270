// The transfer report's rows and its chain editing: what each failed file or folder shows, and
// that Remove leaves a chain the caller can retry or free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harrowg9/ftp/transfer_report.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

// Builds a heap node whose items are linked in the order given. The caller owns it until a Free
// function takes it. Without names, firstFile and currentFile both stay null, which the report
// shows as a folder row.
FtpTransferNode* Node(int isDownload, std::string folder, std::vector<std::string> files, int code) {
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->isDownload = isDownload;
  node->sourceFolder = std::move(folder);
  node->lastReplyCode = code;
  // Holds the address of the pointer to fill next, so the first item needs no special case.
  FtpFileItem** link = &node->firstFile;
  for (std::string& name : files) {
    *link = FtpFileItem::Clear(new FtpFileItem);
    (*link)->name = std::move(name);
    link = &(*link)->next;
  }
  node->currentFile = node->firstFile;
  return node;
}

// An upload node of three files, a download node of one, a folder node.
class TransferReportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The third name is absolute, so its row must show it as it stands, without "C:\src" in front.
    upload_ = Node(0, "C:\\src", {"a.txt", "b.txt", "D:\\abs\\c.txt"}, kReplyMarkFolderCollision);
    download_ = Node(1, "/pub", {"x.bin"}, 550);
    folder_ = Node(0, "C:\\src\\empty", {}, kReplyMarkRenameFailed);
    upload_->next = download_;
    download_->next = folder_;
    head_ = upload_;
  }
  // Frees what the test left: removal takes head_ by reference and keeps it on the remaining
  // chain. A null head_ is fine, since the free loop then does nothing.
  void TearDown() override { FreeFtpTransferNodes(head_); }

  // Picks rows by the name shown, such as "/pub/x.bin", not by the item's own "x.bin". The rows
  // are built afresh from head_, so their pointers match the chain as it is now.
  std::vector<TransferReportRow> RowsNamed(const std::vector<std::string>& names) {
    std::vector<TransferReportRow> picked;
    for (const TransferReportRow& row : BuildTransferReportRows(head_)) {
      if (std::find(names.begin(), names.end(), row.name) != names.end()) picked.push_back(row);
    }
    return picked;
  }

  FtpTransferNode* head_ = nullptr;
  FtpTransferNode* upload_ = nullptr;
  FtpTransferNode* download_ = nullptr;
  FtpTransferNode* folder_ = nullptr;
};

// Both mark codes are used on purpose: 900 reads as text on file rows, while 903 on the folder row
// stays a number because its text is for files only.
TEST_F(TransferReportTest, RowsShowEachFailedFileWithItsFolderAndEachEmptyNodeAsAFolder) {
  const std::vector<TransferReportRow> rows = BuildTransferReportRows(head_);
  std::vector<std::vector<std::string>> shown;
  for (const TransferReportRow& row : rows) shown.push_back({row.name, row.type, row.error});
  const std::vector<std::vector<std::string>> wanted = {
      {"C:\\src\\a.txt", "File", "Collide with folder and skip "},
      {"C:\\src\\b.txt", "File", "Collide with folder and skip "},
      {"D:\\abs\\c.txt", "File", "Collide with folder and skip "},
      {"/pub/x.bin", "File", "550"},
      {"C:\\src\\empty", "Folder", "903"},
  };
  EXPECT_EQ(shown, wanted);
  EXPECT_EQ(rows[3].node, download_);
  // A null item is what tells a folder row from a file row when rows are removed.
  EXPECT_EQ(rows[4].item, nullptr);
}

TEST(TransferErrorText, MarksReadAsTextsOtherCodesAsNumbers) {
  const struct {
    int code;
    bool fileRow;
    const char* text;
  } cases[] = {
      {900, true, "Collide with folder and skip "}, {901, true, "User cancels the operation"},
      {902, false, "Fail to open local file"},      {903, true, "Fail to rename local file"},
      {903, false, "903"},                          {904, true, "904"},
      {426, true, "426"},                           {0, false, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TransferErrorText(c.code, c.fileRow), c.text) << c.code << c.fileRow;
}

TEST(TransferReportRows, RootFoldersJoinTheirFilesWithOneSeparator) {
  FtpTransferNode* head = Node(1, "/", {"x.bin"}, 550);
  head->next = Node(0, "C:\\", {"up.txt"}, 550);
  EXPECT_EQ(TransferReportNames(head), (std::vector<std::string>{"/x.bin", "C:\\up.txt"}));
  FreeFtpTransferNodes(head);
}

// The middle node loses its last item, so it is freed and upload_ must link straight to folder_;
// download_ dangles from here on and is not read.
TEST_F(TransferReportTest, RemovingTheOnlyFileOfANodeRemovesTheNode) {
  RemoveTransferReportRows(head_, RowsNamed({"/pub/x.bin"}));
  EXPECT_EQ(upload_->next, folder_);
  EXPECT_EQ(TransferReportNames(head_),
            (std::vector<std::string>{"C:\\src\\a.txt", "C:\\src\\b.txt", "D:\\abs\\c.txt", "C:\\src\\empty"}));
}

TEST_F(TransferReportTest, RemovingTheFirstFilesLeavesFirstAndCurrentOnTheFirstLeft) {
  RemoveTransferReportRows(head_, RowsNamed({"C:\\src\\a.txt", "C:\\src\\b.txt"}));
  ASSERT_EQ(head_, upload_);
  ASSERT_NE(upload_->firstFile, nullptr);
  EXPECT_EQ(upload_->firstFile->name, "D:\\abs\\c.txt");
  // currentFile pointed at the deleted a.txt, so it has to move along with firstFile.
  EXPECT_EQ(upload_->currentFile, upload_->firstFile);
  EXPECT_EQ(upload_->firstFile->next, nullptr);
}

// The second pass uses rows whose pointers are all freed. It works because a row's node is first
// looked up by address in the chain, and an empty chain holds none.
TEST_F(TransferReportTest, RemovingEveryRowEmptiesTheChainAndStaleRowsArePassedOver) {
  const std::vector<TransferReportRow> all = BuildTransferReportRows(head_);
  RemoveTransferReportRows(head_, all);
  EXPECT_EQ(head_, nullptr);
  // Rows of records already gone change nothing.
  RemoveTransferReportRows(head_, all);
  EXPECT_EQ(head_, nullptr);
}

TEST_F(TransferReportTest, WithoutAWindowTheReportAnswersClose) {
  // An empty window object stands for no registered window.
  SetTransferReportWindow({});
  EXPECT_EQ(ShowTransferReport(0, head_), platform::IDCANCEL);
  EXPECT_EQ(head_, upload_);
}

}  // namespace
}  // namespace harrowg9
