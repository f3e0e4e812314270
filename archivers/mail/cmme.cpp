/*
 * Each call builds one MailWalk for a single purpose (counting, listing or extracting) and runs it
 * over the message through a MailPartReader. Extraction has a shorter way: when part places are
 * held from an earlier call, only the wanted part is written and the places are handed back for
 * the next call. Otherwise the whole message is walked and the places it yields are kept. Whether
 * an extraction succeeded is decided by the walk having written the part, not by the part count.
 */
#include "archivers/mail/cmme.h"

#include <memory>
#include <optional>

#include "archivers/mail/mail_walk.h"
#include "archivers/shared/archive_cursor.h"
#include "archivers/shared/foreign_archive_file.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr std::string_view kPlacesFormat = "mail";

// Where the parts of a message file lie, found by the first extraction from it.
struct KnownPartPlaces : ArchiveWalkState {
  explicit KnownPartPlaces(std::vector<MailPartPlace> found) : places(std::move(found)) {}
  std::vector<MailPartPlace> places;
};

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
  int parts = 0;
  // This call now owns the state. A null state, or one of another type, makes the cast below give
  // null and leads to the full walk.
  std::unique_ptr<ArchiveWalkState> kept = TakeArchiveWalkState(kPlacesFormat, archivePath);
  if (const auto* known = dynamic_cast<const KnownPartPlaces*>(kept.get())) {
    std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
    if (!archive) return 0;
    parts = static_cast<int>(known->places.size());
    // With three known places, positions 0 to 2 are written; -1 or 3 writes nothing and ends as
    // not found below.
    if (position >= 0 && position < parts)
      walk.WritePlacedPart(*archive, known->places[static_cast<std::size_t>(position)]);
    KeepArchiveWalkState(kPlacesFormat, archivePath, std::move(kept));
  } else {
    const std::optional<int> passed = RunPass(archivePath, walk);
    if (!passed) return 0;
    parts = *passed;
    // The places of the parts spare the next extractions from this one the walk.
    if (std::optional<std::vector<MailPartPlace>> places = walk.PartPlaces())
      KeepArchiveWalkState(kPlacesFormat, archivePath, std::make_unique<KnownPartPlaces>(std::move(*places)));
  }
  if (!walk.wrote()) {
    // A part that exists but could not be written leaves the last error untouched here.
    if (position < 0 || position >= parts) platform::SetLastError(platform::ERROR_NOT_FOUND);
    return 0;
  }
  extractedPath = walk.extractedPath();
  return 1;
}

}  // namespace harrowg9
