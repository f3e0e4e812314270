// Uuencoded files in plain mail text: bodies made at test time with sharutils' `uuencode`, whole
// or cut into pieces posted under numbered subjects, and compared with what `uudecode` writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "archivers/mail/cmme.h"
#include "archivers/mail/mail_piece_line.h"
#include "archivers/mail/mail_subject.h"
#include "archivers/testing/archiver_test_support.h"
#include "mail_test_support.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::ListedNames;
using test::RunShell;

TEST(MailSubject, PieceNumbersFromSubjects) {
  struct Case {
    const char* subject;
    const char* name;
    int piece, total;
  };
  // Digits that belong to other words, such as the "v2" and "1.2" before the names, must not be
  // taken for piece numbers. Piece 0, the description, counts as a find.
  const Case found[] = {{"file.zip (2/3)", "file.zip", 2, 3},
                        {"REPOST: pics.tar part 1 of 4 [x]", "pics.tar", 1, 4},
                        {"- v2: data.bin 03 of 12 -", "data.bin", 3, 12},
                        {"game 1.2 game.zip 2-of-5", "game.zip", 2, 5},
                        {"notes.txt (0/2) description", "notes.txt", 0, 2}};
  for (const Case& c : found) {
    SCOPED_TRACE(c.subject);
    const std::optional<SubjectPiece> piece = ParseSubjectPiece(c.subject);
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->name, c.name);
    EXPECT_EQ(piece->piece, c.piece);
    EXPECT_EQ(piece->total, c.total);
  }
  // Turned down in turn: a reply, a piece number above its total, plain words, an empty subject,
  // and a file name without numbers.
  for (const char* none : {"Re: file.zip (1/2)", "file.zip (3/2)", "hello there", "", "file.zip"})
    EXPECT_FALSE(ParseSubjectPiece(none).has_value()) << none;
}

TEST(MailPieceLine, AnnouncementForms) {
  struct Case {
    const char* line;
    const char* name;
    int piece, total;
  };
  // The first row expects a total of 0 because "section 2 of file" gives none. The two "[Section:
  // " rows differ in what ends the name: a blank in one, the closing bracket in the other.
  const Case found[] = {{"section 2 of file foo.zip  < uuencode by x >", "foo.zip", 2, 0},
                        {"section 2/5   file foo.zip   [ Wincode v2.3 ]", "foo.zip", 2, 5},
                        {"POST V2.0.0 foo.zip (Part 3/5)", "foo.zip", 3, 5},
                        {"File: foo.zip -- part 1 of 4 -- Encoder", "foo.zip", 1, 4},
                        {"[Section: 4/6  File: foo.zip  Encoder: Wincode]", "foo.zip", 4, 6},
                        {"[Section: 1/2 File: foo.zip]", "foo.zip", 1, 2},
                        {"[foo.zip Wincode v2 - part 2 of 3]", "foo.zip", 2, 3}};
  for (const Case& c : found) {
    SCOPED_TRACE(c.line);
    const std::optional<PieceLine> piece = ParsePieceLine(c.line);
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->name, c.name);
    EXPECT_EQ(piece->piece, c.piece);
    EXPECT_EQ(piece->total, c.total);
  }
  // Each line comes close to a form but misses one thing it needs: a number in digits, the word
  // "file ", a name after the version, the dashes before "part", "File: ", a bracket at the very
  // end, or the form's opening words at the start of the line.
  for (const char* none : {"section two of file foo.zip", "section 2/5 of the book", "POST V2.0.0 (Part 1/2)",
                           "File: foo.zip part 1 of 4", "[Section: 1/2]", "[see part 1 of 2 below] more",
                           "[foo.zip - part 1 of two]", "in section 2/5 file foo.zip", ""})
    EXPECT_FALSE(ParsePieceLine(none).has_value()) << none;
}

// Gives each case a new folder holding source.bin, 4000 bytes of a fixed pattern, and skips the
// case when `uuencode` is missing. The helpers share encoded.txt in that folder, so the order in
// which they are called matters.
class MailUueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("uuencode")) GTEST_SKIP() << "sharutils is not installed";
    dir_ = hgtest::MakeTempDir("mail-uue");
    std::string data;
    for (int i = 0; i < 4000; ++i) data += static_cast<char>((i * 31 + i / 7) & 0xFF);
    hgtest::WriteFile(dir_ + "/source.bin", data);
  }

  // The uuencode lines of a file (source.bin unless told) stored as `name`.
  std::vector<std::string> EncodedLines(const std::string& name, const std::string& source = "source.bin") {
    // Every call overwrites encoded.txt, and Uudecoded later decodes what the latest call left
    // there. `name` goes into the "begin" line, which is where the reader finds the name of a file
    // that no subject or body line announces.
    RunShell("cd '" + dir_ + "' && uuencode " + source + " " + name + " > encoded.txt");
    std::istringstream text(hgtest::ReadFile(dir_ + "/encoded.txt"));
    std::vector<std::string> lines;
    // getline drops the line end, so it is put back; the lines can then be joined into a body
    // unchanged.
    for (std::string line; std::getline(text, line);) lines.push_back(line + "\n");
    return lines;
  }

  // Needs an earlier EncodedLines call for the same file. The -o option sends the result to
  // oracle.bin instead of the name in the "begin" line.
  std::string Uudecoded(const std::string& name) {
    RunShell("cd '" + dir_ + "' && uudecode -o oracle.bin encoded.txt");
    (void)name;
    return hgtest::ReadFile(dir_ + "/oracle.bin");
  }

  // The header has no Content-Type, so the body is read as text/plain, the type whose text is
  // scanned for uuencoded files. Using a file name again replaces the earlier mail.
  std::string WriteMail(const std::string& file, const std::string& subject, const std::string& body) {
    const std::string path = dir_ + "/" + file;
    hgtest::WriteFile(path, "From: a@b\nSubject: " + subject + "\n\n" + body);
    return path;
  }

  std::string dir_;
};

TEST_F(MailUueTest, WholeFileInOneBody) {
  std::string body = "Here is the file.\n\n";
  for (const std::string& line : EncodedLines("whole.bin")) body += line;
  body += "\nbye\n";
  const std::string mail = WriteMail("one.mme", "have a look", body);
  EXPECT_EQ(ListedNames(mail), std::vector<std::string>{"whole.bin"});
  // The second listing must agree with the first, since a pass over the mail may not change what
  // the next one finds.
  EXPECT_EQ(ListedNames(mail), std::vector<std::string>{"whole.bin"});
  std::string written;
  ASSERT_EQ(CMME().ExtractPart(mail, 0, dir_ + "/out", written), 1);
  // Compared both with what `uudecode` makes of the same lines and with the source, so an encoding
  // that went wrong would not go unnoticed.
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/whole.bin"), Uudecoded("whole.bin"));
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/whole.bin"), hgtest::ReadFile(dir_ + "/source.bin"));
  EXPECT_FALSE(fs::exists("tempdesc.txt"));
}

TEST_F(MailUueTest, PiecesUnderNumberedSubjectsJoinOnceAllAreSeen) {
  const std::vector<std::string> lines = EncodedLines("joined.zip");
  const std::size_t third = lines.size() / 3;
  std::string pieces[3];
  // The 4000 bytes give 89 data lines of up to 45 bytes, 92 lines with "begin", the closing empty
  // line and "end". A third is 30, so the pieces get 30, 30 and 32 lines; min puts the two left
  // over into the last piece instead of a fourth.
  for (std::size_t n = 0; n < lines.size(); ++n) pieces[std::min<std::size_t>(n / third, 2)] += lines[n];
  // The text before the "begin" line is the file's description and comes out below as joined.dsc,
  // its blank line included.
  const std::string first = WriteMail("p1.mme", "joined.zip (1/3)", "A description line.\n\n" + pieces[0]);
  const std::string second = WriteMail("p2.mme", "joined.zip (2/3)", pieces[1]);
  const std::string last = WriteMail("p3.mme", "joined.zip (3/3)", pieces[2]);
  // Listing is also what collects a piece, so these calls must come before the last piece is
  // listed.
  EXPECT_TRUE(ListedNames(first).empty());
  EXPECT_TRUE(ListedNames(second).empty());
  EXPECT_EQ(ListedNames(last), std::vector<std::string>{"joined.zip"});
  EXPECT_EQ(ListedNames(last), std::vector<std::string>{"joined.zip"});
  std::string written;
  ASSERT_EQ(CMME().ExtractPart(last, 0, dir_ + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/joined.zip"), Uudecoded("joined.zip"));
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/joined.dsc"), "A description line.\n\n");
  // A reply quoting a piece is not taken for one; a BinHex block is no part.
  EXPECT_TRUE(ListedNames(WriteMail("re.mme", "Re: other.zip (1/2)", pieces[1])).empty());
  // The body does hold a "begin" line after the BinHex notice, and still no part may be listed.
  EXPECT_TRUE(ListedNames(WriteMail("hqx.mme", "mac file",
                                    "(This file must be converted with BinHex 4.0)\n:aaaa\n" + pieces[0]))
                  .empty());
}

// Two postings of file.zip in three pieces each, one after the other: each is assembled from its
// own pieces only, and extracting it leaves no piece behind for the next to pick up.
TEST_F(MailUueTest, PostingsOfOneNameNeverShareTheirPieces) {
  fs::remove_all(test::PartsFolder());  // what earlier cases of this process left
  std::string other;
  // 5000 bytes against the 4000 of source.bin: both postings have three pieces under one name, so
  // a piece taken from the wrong one would show in the comparison.
  for (int i = 0; i < 5000; ++i) other += static_cast<char>((i * 7 + 3) & 0xFF);
  hgtest::WriteFile(dir_ + "/other.bin", other);
  for (const std::string source : {"source.bin", "other.bin"}) {
    SCOPED_TRACE(source);
    const std::vector<std::string> lines = EncodedLines("file.zip", source);
    const std::size_t third = lines.size() / 3;
    std::string pieces[3];
    for (std::size_t n = 0; n < lines.size(); ++n) pieces[std::min<std::size_t>(n / third, 2)] += lines[n];
    // Both mails can use p.mme because listing the first has already collected its piece when the
    // second replaces it.
    for (int n = 0; n < 2; ++n)
      EXPECT_TRUE(ListedNames(WriteMail("p.mme", "file.zip (" + std::to_string(n + 1) + "/3)", pieces[n])).empty());
    const std::string last = WriteMail("p3.mme", "file.zip (3/3)", pieces[2]);
    ASSERT_EQ(ListedNames(last), std::vector<std::string>{"file.zip"});
    const std::string target = dir_ + "/out-" + source;
    std::string written;
    ASSERT_EQ(CMME().ExtractPart(last, 0, target, written), 1);
    EXPECT_EQ(hgtest::ReadFile(target + "/file.zip"), hgtest::ReadFile(dir_ + "/" + source));
    // Extracting must clear the whole set; otherwise the next round's first piece would meet the
    // old ones and its listing might not be empty.
    EXPECT_EQ(test::CollectedFiles(), std::vector<std::string>{});
  }
  // A first piece of a new posting over the pieces of one never extracted starts afresh.
  const std::vector<std::string> lines = EncodedLines("file.zip");
  // Both mails carry piece 2 of 2 with different content, so neither completes a set, and in the
  // end just one file may be waiting. The result of the listing below is not needed; it runs to
  // collect the piece.
  WriteMail("a2.mme", "file.zip (2/2)", lines[3]);
  ListedNames(dir_ + "/a2.mme");
  EXPECT_TRUE(ListedNames(WriteMail("b2.mme", "file.zip (2/2)", lines[4])).empty());
  EXPECT_EQ(test::CollectedFiles().size(), 1u);
}

TEST_F(MailUueTest, PiecesAnnouncedInTheBodyJoin) {
  // Subjects that say nothing: each form of announcement line numbers two pieces.
  const char* forms[] = {"section %d/2   file %s   [ Wincode v2.3 ]", "POST V2.0.0 %2$s (Part %1$d/2)",
                         "[Section: %d/2  File: %s  Encoder: x]", "[%2$s Wincode - part %1$d of 2]"};
  int formNumber = 0;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    // A name of its own for each form keeps the sets apart, as pieces are collected by file name;
    // a piece left from one form cannot complete another.
    const std::string name = "form" + std::to_string(++formNumber) + ".bin";
    const std::vector<std::string> lines = EncodedLines(name);
    std::string mails[2];
    for (int piece = 1; piece <= 2; ++piece) {
      char announcement[200];
      // The arguments are always piece, then name. Forms that print the name first pick them by
      // position with the POSIX notation %2$s and %1$d.
      std::snprintf(announcement, sizeof announcement, form, piece, name.c_str());
      std::string body = "text before\n" + std::string(announcement) + "\n";
      // Piece 1 takes the first half of the lines, with "begin", and piece 2 the rest, with "end";
      // of 92 lines that is 0 to 45 and 46 to 91.
      for (std::size_t n = piece == 1 ? 0 : lines.size() / 2; n < (piece == 1 ? lines.size() / 2 : lines.size()); ++n)
        body += lines[n];
      mails[piece - 1] = WriteMail(name + std::to_string(piece) + ".mme", "posting", body);
    }
    EXPECT_TRUE(ListedNames(mails[0]).empty());
    EXPECT_EQ(ListedNames(mails[1]), std::vector<std::string>{name});
    std::string written;
    ASSERT_EQ(CMME().ExtractPart(mails[1], 0, dir_ + "/out", written), 1);
    EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/" + name), Uudecoded(name));
  }
}

TEST_F(MailUueTest, MessagesEmbeddedInPlainText) {
  RunShell("cd '" + dir_ + "' && base64 source.bin > source.b64");
  const std::string base64 = hgtest::ReadFile(dir_ + "/source.b64");
  const std::string attachment = "Content-Type: application/octet-stream; name=\"inner.bin\"\n"
                                 "Content-Transfer-Encoding: base64\n\n" + base64;
  std::string nested;
  // Each repetition is a header block whose body is the next one, so following them all would nest
  // 5000 levels deep. The case expects the walk to come back with no part listed.
  for (int i = 0; i < 5000; ++i) nested += "Content-Type: text/plain\n\n";
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> names;
  };
  // The boundary in the second case contains a blank and parentheses, so it is not enough to look
  // for a single word after the dashes. The third case has "--" lines that no header line follows,
  // which must stay text.
  const Case cases[] = {
      {"a header line starts a message", "See below.\n" + attachment, {"inner.bin"}},
      {"a boundary line before a header line starts a multipart",
       "Intro\n--cut_here (42)\n" + attachment + "--cut_here (42)\nContent-Type: text/plain; name=\"b.txt\"\n\nhi\n"
       "--cut_here (42)--\nafter\n",
       {"inner.bin", "b.txt"}},
      {"a signature separator and dashes before plain text are text",
       "Text\n--\nplain: words\n--note\nJohn Doe: the sender\n-- \nContent is fine\n", {}},
      {"messages nested without end stop at a depth", nested, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case rewrites the same file, so its result must come from the new content and not from
    // what an earlier case left known about that path.
    const std::string mail = WriteMail("embedded.mme", "no pieces here", c.body);
    EXPECT_EQ(ListedNames(mail), c.names);
    // The cases that expect no names have nothing to extract. In the others inner.bin is the first
    // part, hence position 0 below.
    if (c.names.empty()) continue;
    std::string written;
    ASSERT_EQ(CMME().ExtractPart(mail, 0, dir_ + "/embedded", written), 1);
    EXPECT_EQ(hgtest::ReadFile(dir_ + "/embedded/inner.bin"), hgtest::ReadFile(dir_ + "/source.bin"));
  }
}

TEST_F(MailUueTest, CutOffFileLeavesNothing) {
  const std::vector<std::string> lines = EncodedLines("cut.bin");
  std::string body;
  for (std::size_t n = 0; n + 3 < lines.size(); ++n) body += lines[n];  // no "end"
  const std::string mail = WriteMail("cut.mme", "cut.bin (1/1)", body);
  // Whether the damaged file is listed at all is left open; what counts is that no listed part can
  // be extracted.
  const std::vector<std::string> names = ListedNames(mail);
  std::string written;
  for (int position = 0; position < static_cast<int>(names.size()); ++position)
    EXPECT_EQ(CMME().ExtractPart(mail, position, dir_ + "/out", written), 0);
  // The target folder may have been created by the attempt, but no partly written file may remain
  // in it.
  EXPECT_TRUE(!fs::exists(dir_ + "/out") || fs::is_empty(dir_ + "/out"));
}

}  // namespace
}  // namespace harrowg9
