/*
 * Counts, lists or extracts the parts of a mail message. Each public method sets up a MailWalk for
 * its mode, and RunPass opens the archive, walks the message and returns the number of parts seen.
 */
#include "harrowg9/archivers/mail/cmme.h"

#include <optional>

#include "harrowg9/archivers/mail/mail_walk.h"
#include "harrowg9/archivers/shared/foreign_archive_file.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

// Runs one pass; nothing when the archive cannot be opened.
std::optional<int> RunPass(const std::string& archivePath, MailWalk& walk) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return std::nullopt;
  MailPartReader reader(*archive);
  walk.WalkMessage(reader);
  return walk.partsSeen();
}

}  // namespace

int CMME::CountParts(const std::string& archivePath) {
  MailWalk walk(MailPassMode::kCount, {}, -1, {});
  return RunPass(archivePath, walk).value_or(0);
}

int CMME::ListParts(const std::string& archivePath, std::span<ArchiveEntry> entries) {
  MailWalk walk(MailPassMode::kList, entries, -1, {});
  return RunPass(archivePath, walk).value_or(0);
}

int CMME::ExtractPart(const std::string& archivePath, int position, const std::string& targetFolder,
                      std::string& extractedPath) {
  extractedPath.clear();
  MailWalk walk(MailPassMode::kExtract, {}, position, targetFolder);
  const std::optional<int> parts = RunPass(archivePath, walk);
  // An archive that did not open is kept apart from one without parts, so its error is not
  // replaced by the one below.
  if (!parts) return 0;
  if (!walk.wrote()) {
    // Only a position outside the parts seen gets this error; for an existing part the last error
    // is left alone.
    if (position < 0 || position >= *parts) platform::SetLastError(platform::ERROR_NOT_FOUND);
    return 0;
  }
  extractedPath = walk.extractedPath();
  return 1;
}

}  // namespace harrowg9
