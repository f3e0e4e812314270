// Replies cut from the received bytes, whatever chunks TCP delivers them in.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "harrowg9/ftp/ftp_reply_assembler.h"

namespace harrowg9 {
namespace {

// Each reply is written as the code, a space, then the text of its lines joined by "\n", without
// line ends or the repeated code.
struct ReplyCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> replies;
};

// A code can be three letters or digits, as "2a0" shows, and the spelling of the opening line is
// kept. In the "331" case the open "230-Hello" is dropped, not delivered: only "331 Password" is
// expected.
const ReplyCase kCases[] = {
    {"single line", "220 ready\r\n", {"220 ready"}},
    {"continued reply", "230-Welcome\r\n230-Second\r\n230 Done\r\n", {"230 Welcome\nSecond\nDone"}},
    {"indented feature list", "211-Features:\r\n SIZE\r\n MDTM\r\n211 End\r\n", {"211 Features:\nSIZE\nMDTM\nEnd"}},
    {"two replies", "331 Need password\r\n230 Logged in\r\n", {"331 Need password", "230 Logged in"}},
    {"a numeric line ends an open reply", "230-Hello\r\n331 Password\r\n", {"331 Password"}},
    {"a lettered line stays inside", "214-Help\r\nabc def\r\n214 End\r\n", {"214 Help\nabc def\nEnd"}},
    {"code compared without case", "2a0-x\r\n2A0 y\r\n", {"2a0 x\ny"}},
};

// One assembler takes all chunks, since a half-received line or an open reply has to survive from
// one Add to the next.
std::vector<std::string> Fed(const std::vector<std::string>& chunks) {
  FtpReplyAssembler assembler;
  std::deque<std::string> replies;
  for (const std::string& chunk : chunks) assembler.Add(chunk, replies);
  return {replies.begin(), replies.end()};
}

TEST(FtpReplyAssembler, EveryCaseGivesItsRepliesWhereverTheBytesAreCut) {
  for (const ReplyCase& c : kCases) {
    EXPECT_EQ(Fed({c.bytes}), c.replies) << c.name << ", in one piece";
    // Cutting from 1 to size - 1 keeps both pieces non-empty and includes the cut between "\r" and
    // "\n".
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
      EXPECT_EQ(Fed({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.replies) << c.name << ", cut at " << cut;
    std::vector<std::string> bytes;
    for (const char b : c.bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(Fed(bytes), c.replies) << c.name << ", byte by byte";
  }
}

TEST(FtpReplyAssembler, AnUnfinishedLineWaitsForItsEnd) {
  FtpReplyAssembler assembler;
  std::deque<std::string> replies;
  assembler.Add("331 Need password\r\n230 Lo", replies);
  EXPECT_EQ(replies, (std::deque<std::string>{"331 Need password"}));
  assembler.Add("gged in\r\n", replies);
  // Add appends to the deque, so the first reply is still in front.
  EXPECT_EQ(replies, (std::deque<std::string>{"331 Need password", "230 Logged in"}));
}

}  // namespace
}  // namespace harrowg9
