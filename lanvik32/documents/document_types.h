#pragma once
// What kind of word-processor document a file is, from its first bytes (and, for compound
// files, its extension).
#include <string_view>

namespace lanvik32 {

enum DocumentTypeCode : int {
  kAmiProDocument = 301,
  kWordDocument = 302,
  kWordPerfectDocument = 303,
  kWriteDocument = 304,
  kWorksDocument = 305,
};

// The type code from the file's first 110 bytes (or fewer); 0 when not recognised.
int SniffDocumentHead(std::string_view head, std::string_view path);

// True for the first bytes of any Word or Write file.
bool IsWordMagic(std::string_view head);

}  // namespace lanvik32

extern "C" {
int SniffDocumentType(const char* path, int* type);
int DetectTextFileType(const char* path, int* type);
// The extension of the last path component (behind its last period), or the terminating zero.
const char* FindExtension(const char* path);
}
