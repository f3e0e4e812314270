/*
 * Maps a numeric result to the string id, text and style a caller shows for it. Zip and unzip
 * results have a table each, since the same number can mean different things: 9 is a cancel in the
 * first and a missing ZIP file in the second. The lookup picks the table by its flag and hands out
 * a pointer into it, so nothing is allocated and the pointer stays valid while the program runs.
 */
#include <iterator>

#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

// One table row. The code sits beside the text because the codes have gaps (unzip goes from 5 to
// 9) and so cannot serve as array indexes.
struct CodeText {
  int code;
  ResultText text;
};

// Keeps the rows short, as most of them are plain errors.
constexpr ResultStyle E = ResultStyle::kError;

// A row with a null text, as for 0, is a known code with nothing to show; a code without a row,
// such as 22, is an unknown one. Callers must tell the two apart and check the text before using
// it. The rows for 9 and 999 keep a text although their style is kNone, and the last flag marks
// them as cancels.
const CodeText kZipTexts[] = {
    {0, {0, nullptr, ResultStyle::kNone, false}},
    {1, {61273, "Error: ZIP busy", E, false}},
    {2, {61274, "Unexpected end of ZIP file", E, false}},
    {3, {61275, "ZIP file structure is invalid", E, false}},
    {4, {61276, "System Error: Out of memory", E, false}},
    {5, {61277, "Error Z5", E, false}},
    {6, {61278, "Entry too big to split", E, false}},
    {7, {61291, "Invalid Comment", E, false}},
    {8, {61279, "Invalid ZIP file", E, false}},
    {9, {61271, "Operation canceled", ResultStyle::kNone, true}},
    {10, {61281, "Temporary file failure", E, false}},
    {11, {61282, "File could not be backed up", E, false}},
    {12, {61283, "There are no files to be backed up", ResultStyle::kInformation, false}},
    {13, {47,
          "Missing or empty ZIP file - You have specified a ZIPFile name that does not exist. "
          "Be sure to use full paths with drive letters.",
          E, false}},
    {14, {61284, "ZIP file could not be written, disk may be full", E, false}},
    {15, {61285, "ZIP file could not be created", E, false}},
    {16, {61286, "Error Z16", E, false}},
    {17, {61287, "Operation is not completed", E, false}},
    {18, {61292, "File could not be opened", E, false}},
    {19, {61288, "System Error: Disk not ready or hardware error", E, false}},
    {20, {61289, "Invalid Multiple-Volume parameters", E, false}},
    {21, {61290, "Invalid Multiple-Volume usage", E, false}},
    {999, {48082,
           "Failed creating backup file with specified options.  Please select the backup ZIP "
           "for this backup.",
           ResultStyle::kNone, true}},
};

// Codes may share a string id: 4 and 5 both use 61256, and 48 uses the same 61271 as the cancel
// row of the zip table. Code 40 is known but silent, like 0.
const CodeText kUnzipTexts[] = {
    {0, {0, nullptr, ResultStyle::kNone, false}},
    {1, {65215, "Fail to extract files!", E, false}},
    {2, {61254, "Unexpected end of ZIP file", E, false}},
    {3, {61255, "The ZIP file's structure is invalid", E, false}},
    {4, {61256, "System Error: Out of memory", E, false}},
    {5, {61256, "System Error: Out of memory", E, false}},
    {9, {61257, "ZIP file no longer exists", E, false}},
    {11, {61258, "No file(s) to extract or restore", ResultStyle::kInformation, false}},
    {12, {61259, "Same drive used as source and destination from a disc-spanning ZIP file", E,
          false}},
    {25, {61260,
          "Extract error: ZIP file structure has changed, please reload the ZIP file and try "
          "again",
          E, false}},
    {28, {61261, "File could not be created", E, false}},
    {29, {61262, "File could not be opened", E, false}},
    {39, {61263, "Bad CRC, some file(s) could not be extracted", E, false}},
    {40, {0, nullptr, ResultStyle::kNone, false}},
    {41, {61265, "Encrypted file(s) skipped", ResultStyle::kErrorYesNo, false}},
    {42, {61266, "Nonstandard compression method, file(s) could not be extracted", E, false}},
    {44, {61267, "Decryption code was incorrect.\nDo you want to try again?", E, false}},
    {45, {61268, "Error U45", E, false}},
    {46, {61269, "Volume ID could not be extracted", E, false}},
    {47, {61270, "Error U47", E, false}},
    {48, {61271, "Operation canceled", ResultStyle::kNone, true}},
    {49, {61253, "File(s) skipped due to extract options or user cancel", E, false}},
    {50, {61272, "Error: Destination drive is full", E, false}},
    {99, {47998, "Cannot extract index file!", E, false}},
};

// N is deduced from the array, so a row added to either table is searched without a count to
// update. The scan goes from the top and needs no sorted rows; were a code listed twice, the first
// row would win.
template <std::size_t N>
const ResultText* Find(const CodeText (&table)[N], int code) {
  for (const CodeText& entry : table) {
    if (entry.code == code) return &entry.text;
  }
  return nullptr;
}

}  // namespace

const ResultText* FindResultText(int code, bool zipFlag) {
  return zipFlag ? Find(kZipTexts, code) : Find(kUnzipTexts, code);
}

}  // namespace zipengine
