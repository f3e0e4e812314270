#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Base64, RoundTripsWithPadding) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text);
    EXPECT_EQ(DecodeBase64(c.text), c.bytes);
  }
}

// The two readers of base64 treat bad input each their own way: a stored password ends at the
// first character outside the alphabet and keeps a cut group's bytes; a mail part skips such
// characters (its line ends among them) and drops a group cut short without a '='.
TEST(Base64, EachReaderKeepsItsHandlingOfBadInput) {
  const struct {
    std::vector<std::string> pieces;
    Base64Decoder::Outside outside;
    bool finished;  // the stored-password form ends the data after the text
    std::string expected;
  } cases[] = {
      {{"Zm9vYg"}, Base64Decoder::Outside::Ends, true, "foob"},
      {{"Zm9v YmFy"}, Base64Decoder::Outside::Ends, true, "foo"},
      {{"Zm9=v"}, Base64Decoder::Outside::Ends, true, "fo"},
      {{"Zm9v\r\n", "Ym\r\n"}, Base64Decoder::Outside::Skipped, false, "foo"},
      {{"Zm 9v\r\n", "YmE=\r\n", "Zm9v\r\n"}, Base64Decoder::Outside::Skipped, false, "fooba"},
  };
  for (const auto& c : cases) {
    Base64Decoder decoder(c.outside);
    std::string bytes;
    for (const std::string& piece : c.pieces) decoder.Feed(piece, bytes);
    if (c.finished) decoder.Finish(bytes);
    EXPECT_EQ(bytes, c.expected) << c.pieces.front();
  }
  EXPECT_EQ(DecodeBase64(" \tZm9vYg!Zm9v"), "foob");
}

}  // namespace
