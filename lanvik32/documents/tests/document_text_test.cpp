// Text extraction from every document kind the viewer reads, against the texts written beside
// the fixtures by tools/documents/make_document_fixtures.py and against peer readers; compound
// files against olefile.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/compound_file.h"
#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/document_types.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/documents/search_preparation.h"
#include "lanvik32/documents/word_pieces.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

struct Fixture {
  const char* name;
  int type;
};

const Fixture kFixtures[] = {
    {"word_dos.doc", kWordDocument},      {"write.wri", kWriteDocument},        {"word1.doc", kWordDocument},
    {"word2.doc", kWordDocument},         {"word6_fast.doc", kWordDocument},    {"word97_fast.doc", kWordDocument},
    {"word97_plain.doc", kWordDocument},  {"wp6.wpd", kWordPerfectDocument},    {"wp5.wp", kWordPerfectDocument},
    {"amipro.sam", kAmiProDocument},      {"works.wps", kWorksDocument},        {"works_stream.wps", kWorksDocument},
    {"compound.wpd", kWordPerfectDocument},     {"word97_oracle.doc", kWordDocument},
    {"wp5_peer.wp", kWordPerfectDocument},      {"wp6_peer.wpd", kWordPerfectDocument},
};

// Runs of blanks and line breaks as one blank, none at the ends.
std::string Normalised(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(DocumentText, EveryKindGivesItsText) {
  for (const Fixture& fixture : kFixtures) {
    const std::string path = hgtest::DataPath(fixture.name);
    int type = 0;
    ASSERT_EQ(SniffDocumentType(path.c_str(), &type), 1) << fixture.name;
    EXPECT_EQ(type, fixture.type) << fixture.name;
    const std::optional<DocumentData> data = ReadDocumentData(path, type);
    ASSERT_TRUE(data) << fixture.name;
    const std::optional<DocumentText> text = ExtractDocumentText(*data);
    ASSERT_TRUE(text) << fixture.name;
    EXPECT_EQ(text->text, hgtest::ReadFile(path + ".txt")) << fixture.name;
  }
}

// A peer's reading of a document, whitespace normalised beside ours. Each peer reads only some
// of the fixtures: antiword and wvWare refuse, or crash on, the flat and minimal Word files our
// generator writes (they look for streams and tables only a word processor leaves), antiword
// also the office suite's file ("text stream too small"); wpd2text reads WordPerfect files only
// with a word processor's product and file type bytes, and skips function codes differently
// from the layout our reader follows, so its fixtures hold none; wps2text reads none of our
// Works files (it wants a full text stream with its format tables).
struct PeerReading {
  const char* name;
  const char* program;
  std::string (*command)(const std::string& path);
};

// unrtf's plain-text form writes the code page's bytes unconverted; its HTML form spells every
// character out, so that is read and its tags dropped (a tab is a run of no-break spaces there).
// It reads \u escapes differently, dropping the word behind the fallback byte, so our own
// report.rtf, which has one, is left out.
const char kUnrtfText[] =
    "/usr/bin/python3 -c \"import html,re,sys; page=sys.stdin.buffer.read().decode('latin-1'); "
    "body=re.sub(r'(?s).*<body[^>]*>','',page).replace('<br>','\\n').replace('&nbsp;',' '); "
    "print(html.unescape(re.sub(r'<[^>]*>','',body)))\"";

const PeerReading kPeerReadings[] = {
    // catdoc notes a fast-saved file in a line of its own.
    {"word97_oracle.doc", "catdoc", [](const std::string& path) { return "catdoc -d utf-8 " + path + " | grep -v fast-saved"; }},
    {"office97.doc", "catdoc", [](const std::string& path) { return "catdoc -d utf-8 " + path; }},
    // catdoc heads a Write file with a warning line; it reads Word for DOS and Word 1.x files
    // from their header on and keeps a form feed's and a DOS hyphen's bytes, so only Write agrees.
    {"write.wri", "catdoc", [](const std::string& path) { return "catdoc -d utf-8 " + path + " | grep -v 'garbage expected'"; }},
    // antiword now and then dies on the minimal file; a run that ends well is its answer.
    {"word97_oracle.doc", "antiword",
     [](const std::string& path) {
       return "for run in 1 2 3 4 5; do antiword -m UTF-8.txt " + path + " && exit 0; done; exit 1";
     }},
    {"office97.doc", "wvWare",
     [](const std::string& path) { return "wvWare --charset=utf-8 -x /usr/share/wv/wvText.xml " + path + " 2>/dev/null"; }},
    {"wp5_peer.wp", "wpd2text", [](const std::string& path) { return "wpd2text " + path; }},
    {"wp6_peer.wpd", "wpd2text", [](const std::string& path) { return "wpd2text " + path; }},
    {"office.rtf", "unrtf", [](const std::string& path) { return "unrtf --html --nopict " + path + " | " + kUnrtfText; }},
};

std::optional<std::string> OurReading(const std::string& path) {
  if (path.ends_with(".rtf")) {
    const RtfDocument document = ReadRtf(hgtest::ReadFile(path));
    if (!document.valid) return std::nullopt;
    return PlainTextOf(document.runs);
  }
  int type = 0;
  if (SniffDocumentType(path.c_str(), &type) != 1) return std::nullopt;
  const std::optional<DocumentData> data = ReadDocumentData(path, type);
  if (!data) return std::nullopt;
  const std::optional<DocumentText> text = ExtractDocumentText(*data);
  if (!text) return std::nullopt;
  return text->text;
}

TEST(DocumentText, AgreesWithPeers) {
  // unrtf writes pictures it meets into the working folder; --nopict keeps them out, and the
  // folder is the test's own all the same.
  const std::string folder = hgtest::MakeTempDir();
  for (const PeerReading& reading : kPeerReadings) {
    if (!hgtest::HaveProgram(reading.program)) continue;
    const std::string path = hgtest::DataPath(reading.name);
    const std::optional<std::string> ours = OurReading(path);
    ASSERT_TRUE(ours) << reading.name;
    const std::string theirs =
        hgtest::ShellOutput("cd " + hgtest::ShellQuote(folder) + " && " + reading.command(hgtest::ShellQuote(path)));
    EXPECT_EQ(Normalised(*ours), Normalised(theirs)) << reading.name << " by " << reading.program;
  }
}

// Documents an office suite wrote (tools/make_office_fixtures.sh), converted to text as the
// user converts them, against the suite's own text export committed beside each.
TEST(DocumentText, OfficeSuiteDocumentsConvertToTheSuitesText) {
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  const std::string folder = hgtest::MakeTempDir();
  const Fixture documents[] = {{"office97.doc", kWordDocument}, {"office.rtf", kRichTextFile}};
  for (const Fixture& document : documents) {
    const std::string path = hgtest::DataPath(document.name);
    block->CurrentTypeCode = document.type;
    const std::string target = folder + "/" + std::to_string(document.type);
    int replaceAll = 2;
    ASSERT_EQ(MyConvertTextFile(path.c_str(), target.c_str(), &replaceAll), 1) << document.name;
    EXPECT_EQ(Normalised(hgtest::ReadFile(target + ".txt")), Normalised(hgtest::ReadFile(path + ".peer.txt")))
        << document.name;
  }
  DetachLibrary();
}

TEST(DocumentText, SniffingRules) {
  const std::string folder = hgtest::MakeTempDir();
  struct Case {
    std::string name;
    std::string head;
    int detected;  // DetectTextFileType's result
    int type;
  };
  const std::string compound("\xD0\xCF\x11\xE0", 4);
  const std::vector<Case> cases = {
      {"dos.doc", std::string("\x31\xBE", 2) + std::string(120, '\0'), 0, kWordDocument},  // no compound streams
      {"a.wps", compound + std::string(120, '\0'), 1, kWorksDocument},
      {"a.WPD", compound + std::string(120, '\0'), 1, kWordPerfectDocument},
      {"a.xyz", compound + std::string(120, '\0'), 0, kWordDocument},
      {"wp7.wpd", std::string("\xFFWPC\0\0\0\0\0\0\x03", 11), 0, 0},
      {"plain.txt", "just text", 0, 0},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    hgtest::WriteFile(path, c.head);
    int type = 0;
    EXPECT_EQ(DetectTextFileType(path.c_str(), &type), c.detected) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  EXPECT_STREQ(FindExtension("C:\\a.b\\name.Doc"), "Doc");
  EXPECT_STREQ(FindExtension("C:\\a.b\\name"), "");
}

// olefile's view of a compound file: one line per element, storages ending in "/", then the
// bytes of the named stream in hex.
std::vector<std::string> OlefileListing(const std::string& path) {
  const std::string out = hgtest::MakeTempDir() + "/listing.txt";
  const std::string script =
      "import olefile,sys\n"
      "o=olefile.OleFileIO(sys.argv[1])\n"
      "for e in o.listdir(streams=True,storages=True):\n"
      "  print('/'.join(e)+('/' if o.get_type(e)==olefile.STGTY_STORAGE else ''))\n";
  if (hgtest::RunShell("/usr/bin/python3 -c \"" + script + "\" '" + path + "' > '" + out + "'") != 0) return {};
  std::vector<std::string> lines;
  std::istringstream stream(hgtest::ReadFile(out));
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(CompoundFiles, WalkAndStreamsAgreeWithOlefile) {
  if (!std::filesystem::exists("/usr/bin/python3") || hgtest::RunShell("/usr/bin/python3 -c 'import olefile'") != 0) {
    hgtest::PeerMissing("python3-olefile");
    GTEST_SKIP() << "olefile is not installed";
  }
  const std::string path = hgtest::DataPath("word97_fast.doc");
  std::vector<std::string> ours = ListStorageElements(path);
  std::vector<std::string> theirs = OlefileListing(path);
  // olefile sorts its listing by name; the walk keeps the directory's order.
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(ours.size(), 5u);

  const std::string bytesFile = hgtest::MakeTempDir() + "/table.bin";
  ASSERT_EQ(hgtest::RunShell("/usr/bin/python3 -c \"import olefile,sys; "
                             "sys.stdout.buffer.write(olefile.OleFileIO(sys.argv[1]).openstream('1Table').read())\" '" +
                             path + "' > '" + bytesFile + "'"),
            0);
  const std::optional<std::string> table = FindStorageStream(path, kWordTable1Stream);
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, hgtest::ReadFile(bytesFile));
  EXPECT_EQ(LastStreamSize, table->size());

  // The exported form, by a UTF-16 path.
  const std::u16string wide(path.begin(), path.end());
  platform::HGLOBAL block = ReadCompoundDocumentText(wide.c_str(), kWordTable1Stream);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(platform::GlobalSize(block), table->size());
  platform::GlobalFree(block);
}

TEST(CompoundFiles, DamagedOrMissingStreamsGiveNothing) {
  EXPECT_FALSE(FindStorageStream(hgtest::DataPath("looping_chain.doc"), kWordDocumentStream));
  EXPECT_FALSE(ReadWordCompound(hgtest::DataPath("looping_chain.doc")));
  EXPECT_FALSE(FindStorageStream(hgtest::DataPath("word97_fast.doc"), kWorkbookStream));
  EXPECT_FALSE(FindStorageStream(hgtest::DataPath("word1.doc"), kWordDocumentStream));
  EXPECT_TRUE(ListStorageElements(hgtest::DataPath("word1.doc")).empty());
}

TEST(WordPieces, ConvertsPiecesAndRefusesTablesOutsideTheData) {
  const std::optional<WordCompoundText> text = ReadWordCompound(hgtest::DataPath("word97_fast.doc"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->converted);
  // The UTF-16 piece keeps units below 256 (é) and drops the snowman.
  EXPECT_NE(text->text.find("Caf\xE9 snow"), std::string::npos);

  std::string document = hgtest::ReadFile(hgtest::DataPath("word6_fast.doc"));
  ASSERT_TRUE(ExtractWordPieces(document, std::nullopt, std::nullopt));
  // Every field the converter trusts, pointed past the data one at a time.
  for (const std::size_t field : {352u, 356u}) {
    std::string damaged = document;
    damaged[field + 3] = '\x7F';
    EXPECT_FALSE(ExtractWordPieces(damaged, std::nullopt, std::nullopt)) << field;
  }
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = document;
    for (int i = 0; i < 4; ++i) damaged[600 + random() % 60] = static_cast<char>(random());
    ExtractWordPieces(damaged, std::nullopt, std::nullopt);  // must not read outside the data
  }
}

TEST(DocumentText, GetDOCFillsThePreviewRecord) {
  const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  PreviewState* state = AttachPreviewState(window);
  ASSERT_NE(state, nullptr);
  const std::string path = hgtest::DataPath("word97_fast.doc");
  platform::HGLOBAL block = GetDOC(window, path.c_str());
  ASSERT_NE(block, nullptr);
  const std::string expected = hgtest::ReadFile(path + ".txt");
  EXPECT_EQ(std::string(static_cast<const char*>(platform::GlobalLock(block))), expected);
  platform::GlobalUnlock(block);
  EXPECT_EQ(state->TextLength, expected.size());
  EXPECT_EQ(state->TypeCode, kWordDocument);
  EXPECT_EQ(state->ParagraphChar, 13);
  platform::GlobalFree(block);
  EXPECT_EQ(GetDOC(window, hgtest::DataPath("looping_chain.doc").c_str()), nullptr);
  FreePreviewState(window);
  platform::DestroyMessageTarget(window);
}

TEST(DocumentText, ConversionToATextFile) {
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  const std::string folder = hgtest::MakeTempDir();
  std::string source = hgtest::DataPath("wp6.wpd");
  std::vector<char> pathBuffer(source.begin(), source.end());
  pathBuffer.push_back('\0');
  block->CurrentTypeCode = kWordPerfectDocument;

  const std::string target = folder + "/out.txt";
  ASSERT_EQ(ExtractDocumentToTextFile(pathBuffer.data(), target.c_str()), 1);
  EXPECT_EQ(hgtest::ReadFile(target), hgtest::ReadFile(source + ".txt"));
  EXPECT_EQ(std::string(block->CurrentFilePath), target);

  // Without a target, a new temporary file.
  ASSERT_EQ(ExtractDocumentToTextFile(pathBuffer.data(), nullptr), 1);
  const std::string made = block->CurrentFilePath;
  EXPECT_NE(made, target);
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(made)), hgtest::ReadFile(source + ".txt"));

  // A document without text leaves no file, and an existing target as it was.
  const std::string empty = folder + "/empty.wpd";
  hgtest::WriteFile(empty, std::string("\xFFWPC\x10\0\0\0\0\0\x02\0\0\0\0\0\xF0\xF0", 18));
  std::vector<char> emptyBuffer(empty.begin(), empty.end());
  emptyBuffer.push_back('\0');
  hgtest::WriteFile(target, "keep");
  EXPECT_EQ(ExtractDocumentToTextFile(emptyBuffer.data(), target.c_str()), 0);
  EXPECT_EQ(hgtest::ReadFile(target), "keep");
  EXPECT_EQ(block->CurrentFilePath[0], '\0');
  DetachLibrary();
}

}  // namespace
}  // namespace lanvik32
