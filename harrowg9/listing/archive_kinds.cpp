/*
 * Answers what kind of archive a path is, with one yes-or-no test per kind. The foreign kinds
 * share ProbedAs, which finds the format's table entry and runs its probe, so no extensions are
 * listed for them here; the catalog kind is told by its extension alone.
 */
#include "harrowg9/listing/archive_kinds.h"

#include "common/path_helpers.h"
#include "harrowg9/archivers/foreign_reader.h"
#include "common/text_compare.h"

namespace harrowg9 {
namespace {

bool ProbedAs(ForeignArchiveType type, const std::string& path) {
  // Without a table entry the answer is false and no probe runs.
  const ForeignFormat* format = FindForeignFormat(type);
  return format != nullptr && format->probe(path);
}

}  // namespace

bool IsMimeFile(const std::string& path) { return ProbedAs(kArchiveTypeMail, path); }
bool IsBinHexFile(const std::string& path) { return ProbedAs(kArchiveTypeBinHex, path); }
bool IsGzipFile(const std::string& path) { return ProbedAs(kArchiveTypeGzipFamily, path); }
bool IsTarFile(const std::string& path) { return ProbedAs(kArchiveTypeTar, path); }
bool IsArjFile(const std::string& path) { return ProbedAs(kArchiveTypeArj, path); }
bool IsLhaFile(const std::string& path) { return ProbedAs(kArchiveTypeLha, path); }
bool IsCabFile(const std::string& path) { return ProbedAs(kArchiveTypeCabinet, path); }

bool IsZifFile(const std::string& path) { return EqualsIgnoringCase(GetExtensionPart(path), "zif"); }

}  // namespace harrowg9
