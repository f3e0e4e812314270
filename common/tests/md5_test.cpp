/*
 * Checks cMD5 on messages in memory and on files, and the record that MakeStoredDigest builds from
 * a digest text. Known digests anchor the short messages; for larger data, a digest computed in
 * memory serves as the reference for the one read from disk. The file sizes are chosen around
 * kReadPiece and the 32-bit limit, where reading could go wrong.
 */
#include "common/md5.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

namespace {

TEST(Md5, DigestTextsAreTheReferenceValuesInUpperCase) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  cMD5 md5;
  for (const auto& c : cases) {
    md5.Init();
    md5.Update(c.message, std::strlen(c.message));
    EXPECT_EQ(md5.DigestText(), c.digest) << c.message;
  }
}

TEST(Md5, PiecesGiveTheSameDigestAsOneUpdate) {
  std::string data(1000, '\0');
  // Since 7 and 256 share no factor, the bytes run through all 256 values before repeating, so
  // neighbouring blocks differ and a lost or swapped one changes the digest.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  cMD5 whole;
  whole.Init();
  whole.Update(data.data(), data.size());
  const std::string expected = whole.DigestText();
  // MD5 works on 64-byte blocks, so these sizes fall just below, on and just above a block,
  // besides single bytes and pieces spanning several blocks.
  for (std::size_t piece : {1u, 63u, 64u, 65u, 333u}) {
    cMD5 md5;
    md5.Init();
    for (std::size_t at = 0; at < data.size(); at += piece)
      md5.Update(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(md5.DigestText(), expected) << piece;
  }
}

TEST(Md5, FileDigestsMatchMd5sum) {
  const std::string dir = hgtest::MakeTempDir("md5");
  cMD5 md5;

  hgtest::WriteFile(dir + "/empty", "");
  EXPECT_EQ(md5.FileDigestText(dir + "/empty"), "D41D8CD98F00B204E9800998ECF8427E");

  // Exactly one read piece: one full read, then an empty one.
  std::string million(cMD5::kReadPiece, 'x');
  hgtest::WriteFile(dir + "/million", million);
  cMD5 reference;
  reference.Init();
  reference.Update(million.data(), million.size());
  EXPECT_EQ(md5.FileDigestText(dir + "/million"), reference.DigestText());

  // Past the first piece the rest is read ahead on another thread: pieces whole and in order.
  const std::string several = hgtest::RandomBytes(3 * cMD5::kReadPiece + 5, 7);
  hgtest::WriteFile(dir + "/several", several);
  // There is no Init before this Update: the test relies on DigestText having left the object
  // ready for a new message.
  reference.Update(several.data(), several.size());
  EXPECT_EQ(md5.FileDigestText(dir + "/several"), reference.DigestText());

  // An unreadable file gives an empty text, which keeps it apart from an empty file with its real
  // digest.
  EXPECT_EQ(md5.FileDigestText(dir + "/missing"), "");
}

TEST(Md5, FilesOver4GiBAreDigestedWhole) {
  // A sparse file of 4 GiB + 1 zero bytes; its digest from `truncate -s 4294967297 f; md5sum f`.
  const std::string path = hgtest::MakeTempDir("md5big") + "/sparse";
  {
    // resize_file needs an existing file, so the stream creates an empty one and closes it first.
    std::ofstream out(path, std::ios::binary);
  }
  // This is 2^32 + 1, a size that a 32-bit count would wrap to 1.
  std::filesystem::resize_file(path, 4294967297ull);
  cMD5 md5;
  EXPECT_EQ(md5.FileDigestText(path), "F18C798FF5D450DFE4D3ACDC12B621FF");
}

TEST(Md5, StoredRecordIsFortyBytesWithZeroPadding) {
  const TZ_MD5 record = MakeStoredDigest("900150983CD24FB0D6963F7D28E17F72");
  EXPECT_STREQ(record.text, "900150983CD24FB0D6963F7D28E17F72");
  for (char pad : record.padding) EXPECT_EQ(pad, 0);
}

}  // namespace
