// What the user is shown for engine results, with a scripted prompter answering the boxes.
#include "zipengine/archive_engine_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kernel/messages.h"
#include "platform/kernel/window_target.h"
#include "platform/ui/scripted_prompter.h"

namespace zipengine {
namespace {

using platform::MessageBoxRequest;

class EngineErrorTest : public testing::Test {
 protected:
  // Declared before scope_, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope_{prompter_};

  // Boxes are numbered in the order they were asked. A missing index or a request of another kind
  // throws here, so the test fails instead of reading something else.
  MessageBoxRequest Box(std::size_t index = 0) const {
    return std::get<MessageBoxRequest>(prompter_->Asked().at(index).request);
  }
};

// With the last argument false these codes return 1 without a box; with it true the call returns
// the message id instead. The id depends on the code together with the zip flag: 9 from zip and 48
// from unzip both give 61271, while 0 gives 0 for either.
TEST_F(EngineErrorTest, SilentCodesShowNothing) {
  struct Case {
    int code;
    bool zip;
    int id;
  } const cases[] = {{9, true, 61271}, {48, false, 61271}, {0, true, 0},
                     {0, false, 0},    {40, false, 0},     {999, true, 48082}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << (c.zip ? " zip" : " unzip"));
    EXPECT_EQ(ShowArchiveEngineError(c.code, c.zip, 0, false), 1);
    EXPECT_EQ(ShowArchiveEngineError(c.code, c.zip, 0, true), c.id);
  }
  // No answer was scripted, so this covers both calls of every case.
  EXPECT_TRUE(prompter_->Asked().empty());
}

// Answers are queued before the calls, in call order. Codes 4 and 5 share one text, hence the
// doubled first line, and the scripted button comes back as the result: 41 returns IDNO.
TEST_F(EngineErrorTest, TextsStylesAndAnswersFollowTheTable) {
  prompter_->AnswerMessageBox(platform::IDOK, "System Error: Out of memory");
  prompter_->AnswerMessageBox(platform::IDOK, "System Error: Out of memory");
  prompter_->AnswerMessageBox(platform::IDNO, "Encrypted file(s) skipped");
  prompter_->AnswerMessageBox(platform::IDOK, "There are no files to be backed up");
  EXPECT_EQ(ShowArchiveEngineError(4, false, 0, false), platform::IDOK);
  EXPECT_EQ(ShowArchiveEngineError(5, false, 0, false), platform::IDOK);
  EXPECT_EQ(ShowArchiveEngineError(41, false, 0, false), platform::IDNO);
  EXPECT_EQ(ShowArchiveEngineError(12, true, 0, false), platform::IDOK);

  EXPECT_EQ(Box(0).caption, "Harrowgleam 9");
  EXPECT_EQ(Box(0).type, platform::MB_OK | platform::MB_ICONERROR);
  // Index 2 is the third call, code 41, the one box here with Yes and No.
  EXPECT_EQ(Box(2).type, platform::MB_YESNO | platform::MB_ICONERROR);
  EXPECT_EQ(Box(3).type, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_EQ(ShowArchiveEngineError(41, false, 0, true), 61265);
}

// 469 finds a string of its own; the other two fall back to the number, with U before an unzip
// code and Z before a zip code, sign kept: -3 gives "Error Z-3".
TEST_F(EngineErrorTest, CodeInNeitherTableShowsItsStringOrItsNumberAsAnError) {
  prompter_->AnswerMessageBox(platform::IDOK, "Fail to launch the application for printing!");
  prompter_->AnswerMessageBox(platform::IDOK, "Error U77");
  prompter_->AnswerMessageBox(platform::IDOK, "Error Z-3");
  ShowArchiveEngineError(469, true, 0, false);
  ShowArchiveEngineError(77, false, 0, false);
  ShowArchiveEngineError(-3, true, 0, false);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Box(i).type, platform::MB_OK | platform::MB_ICONERROR);
  // Without a table entry the id is the code itself.
  EXPECT_EQ(ShowArchiveEngineError(77, false, 0, true), 77);
}

// A window that records what it is asked.
class Owner : public platform::MessageTarget {
 public:
  std::vector<platform::UINT> messages;
  platform::HWND GetSafeHwnd() const { return Handle(); }

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM, platform::LPARAM) override {
    messages.push_back(message);
    return 0;
  }
};

TEST_F(EngineErrorTest, OwnerComesToTheFrontAndOwnsTheBox) {
  Owner owner;
  prompter_->AnswerMessageBox(platform::IDOK, "Invalid ZIP file");
  EXPECT_EQ(ShowArchiveEngineErrorFor(8, true, &owner, false), platform::IDOK);
  EXPECT_EQ(Box().owner, owner.Handle());
  // Comparing the whole list also shows that no other message was sent.
  EXPECT_EQ(owner.messages, std::vector<platform::UINT>{platform::WM_ACTIVATE});
  // A null owner is accepted when just the id is wanted.
  EXPECT_EQ(ShowArchiveEngineErrorFor(8, true, static_cast<const Owner*>(nullptr), true), 61279);
}

}  // namespace
}  // namespace zipengine
