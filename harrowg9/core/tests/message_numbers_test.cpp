// No two of the program's messages, and no two of its commands, share a number.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {
namespace {

// "name and name" for every number that more than one name took.
std::string Collisions(std::span<const NamedNumber> numbers) {
  std::map<std::size_t, std::string> owners;
  std::string collisions;
  for (const NamedNumber& entry : numbers) {
    auto [owner, fresh] = owners.emplace(entry.number, entry.name);
    if (!fresh && owner->second != entry.name) collisions += owner->second + " and " + entry.name + "; ";
  }
  return collisions;
}

}  // namespace

TEST(MessageNumbersTest, NoTwoNamesShareANumber) {
  EXPECT_EQ(Collisions(kWindowMessageNumbers), "");
  EXPECT_EQ(Collisions(kWaitWindowMessageNumbers), "");
  EXPECT_EQ(Collisions(kCommandIdNumbers), "");
  std::vector<NamedNumber> messages(std::begin(kWindowMessageNumbers), std::end(kWindowMessageNumbers));
  messages.insert(messages.end(), std::begin(kRunThreadMessageNumbers), std::end(kRunThreadMessageNumbers));
  EXPECT_EQ(Collisions(messages), "");

  const NamedNumber colliding[] = {{"UM_A", 0x8400}, {"UM_B", 0x8401}, {"UM_C", 0x8400}};
  EXPECT_EQ(Collisions(colliding), "UM_A and UM_C; ");
}

// Below WM_APP lie the messages of the message layer and of the controls.
TEST(MessageNumbersTest, WindowMessagesLieInTheApplicationRange) {
  for (const auto& list : {std::span<const NamedNumber>(kWindowMessageNumbers),
                            std::span<const NamedNumber>(kWaitWindowMessageNumbers)}) {
    for (const NamedNumber& entry : list) {
      EXPECT_GE(entry.number, platform::WM_APP) << entry.name;
      EXPECT_LE(entry.number, 0xBFFFu) << entry.name;
    }
  }
}

// Below WM_USER lie the message layer's own thread messages (WM_QUIT, WM_TIMER).
TEST(MessageNumbersTest, RunThreadMessagesLieAboveTheLayersOwn) {
  for (const NamedNumber& entry : kRunThreadMessageNumbers) {
    EXPECT_GE(entry.number, platform::WM_USER) << entry.name;
    EXPECT_LE(entry.number, 0xBFFFu) << entry.name;
  }
}

}  // namespace harrowg9
