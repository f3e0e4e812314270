#pragma once
// The engine's result codes and the texts callers show for them.
namespace zipengine {

enum ZipResult : int {
  kZipOk = 0,
  kZipUnexpectedEnd = 2,
  kZipBadStructure = 3,
  kZipOutOfMemory = 4,
  kZipInvalid = 8,
  kZipCancelled = 9,
  kZipTempFileFailure = 10,
  kZipNothingToAdd = 12,
  kZipArchiveMissing = 13,
  kZipWriteFailed = 14,
  kZipCannotCreate = 15,
  kZipNotCompleted = 17,
  kZipCannotOpen = 18,
  kZipInvalidVolumeParameters = 20,
  kZipInvalidVolumeUsage = 21,
};

enum UnzipResult : int {
  kUnzipOk = 0,
  kUnzipFailed = 1,
  kUnzipUnexpectedEnd = 2,
  kUnzipBadStructure = 3,
  kUnzipOutOfMemory = 4,
  kUnzipArchiveMissing = 9,
  kUnzipNothingToExtract = 11,
  kUnzipCannotCreate = 28,
  kUnzipCannotOpen = 29,
  kUnzipBadCrc = 39,
  kUnzipEncryptedSkipped = 41,
  kUnzipUnsupportedMethod = 42,
  kUnzipWrongCode = 44,
  kUnzipCancelled = 48,
  kUnzipSkipped = 49,
  kUnzipDestinationFull = 50,
};

enum class ResultStyle { kNone, kError, kInformation, kErrorYesNo };

struct ResultText {
  int stringId;       // 0 when nothing is shown
  const char* text;   // null when nothing is shown
  ResultStyle style;
  bool silentCancel;  // a cancel code: shown only when its id is asked for
};

// The text of a dzip (zipFlag true) or dunzip result; null for a code in neither table.
const ResultText* FindResultText(int code, bool zipFlag);

}  // namespace zipengine
