// Site paths, remote path joining and the ASCII extension list.
#include <gtest/gtest.h>

#include <cstdint>

#include "harrowg9/ftp/ftp_text_helpers.h"

namespace harrowg9 {
namespace {

// The "//" after "ftp:" is no split point, and neither is a leading slash, so "/rooted" stays
// whole as the host. Backslashes count as slashes and come back as "/" in the folder.
TEST(FtpTextHelpers, SitePathSplitsAtTheFirstSingleSlash) {
  const struct {
    const char* site;
    const char* host;
    const char* folder;
  } cases[] = {
      {"ftp.example.com", "ftp.example.com", ""},
      {"ftp.example.com/", "ftp.example.com", "/"},
      {"ftp.example.com/a/b", "ftp.example.com", "/a/b"},
      {"ftp.example.com\\a\\b\\", "ftp.example.com", "/a/b/"},
      {"ftp://ftp.example.com/pub", "ftp://ftp.example.com", "/pub"},
      {"ftp://ftp.example.com", "ftp://ftp.example.com", ""},
      {"/rooted", "/rooted", ""},
  };
  for (const auto& c : cases) {
    const SitePath split = SplitSitePath(c.site);
    EXPECT_EQ(split.host, c.host) << c.site;
    EXPECT_EQ(split.folder, c.folder) << c.site;
  }
}

TEST(FtpTextHelpers, JoinRemotePathPutsExactlyOneSeparator) {
  EXPECT_EQ(JoinRemotePath("/a", "b", '/'), "/a/b");
  EXPECT_EQ(JoinRemotePath("/a/", "b", '/'), "/a/b");
  EXPECT_EQ(JoinRemotePath("/a", "/b", '/'), "/a/b");
  EXPECT_EQ(JoinRemotePath("/a/", "/b", '/'), "/a/b");
  // An empty or bare "/" second part adds nothing, not even a trailing separator.
  EXPECT_EQ(JoinRemotePath("/a", "", '/'), "/a");
  EXPECT_EQ(JoinRemotePath("/a", "/", '/'), "/a");
  EXPECT_EQ(JoinRemotePath("C:\\in", "x.txt", '\\'), "C:\\in\\x.txt");
}

TEST(FtpTextHelpers, AsciiExtensionsMatchFromTheEntrysLastDotIgnoringCase) {
  // Only the part from an entry's last dot counts, so "archive.tar.gz" matches ".gz". "noext" has
  // no dot and matches nothing, and the empty entry between ";;" must not match an empty
  // extension.
  const std::string list = ".txt;.htm;;noext;archive.tar.gz;";
  EXPECT_EQ(IsAsciiExtension(list, ".HTM"), 1);
  EXPECT_EQ(IsAsciiExtension(list, ".txt"), 1);
  EXPECT_EQ(IsAsciiExtension(list, ".gz"), 1);
  EXPECT_EQ(IsAsciiExtension(list, ".html"), 0);
  EXPECT_EQ(IsAsciiExtension(list, ""), 0);
  EXPECT_EQ(IsAsciiExtension(list, "noext"), 0);
}

// Sizes beyond 2 GiB stay whole; what no plan can hold is kept at the largest size.
TEST(FtpTextHelpers, SizeRepliesAreUnsigned64BitNumbers) {
  // 3000000000 is above 2147483647, the largest signed 32-bit value, so a 32-bit step on the way
  // would show here.
  EXPECT_EQ(ParseSizeReply("3000000000"), 3000000000ll);
  EXPECT_EQ(ParseSizeReply("531 bytes"), 531);
  // This number exceeds even 2^64 - 1 (about 1.8e19), so it tests overflow while reading digits,
  // not just the final conversion to signed.
  EXPECT_EQ(ParseSizeReply("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(ParseSizeReply("-5"), 0);
  EXPECT_EQ(ParseSizeReply(""), 0);
}

}  // namespace
}  // namespace harrowg9
