#pragma once
// How a transfer of a backup set ends by its kind: the box and task-log line of a copy or a
// move, and the hand-over of the set's files to the mail composer or to a disc burn.
#include <string>
#include <vector>

namespace harrowg9 {

class CatalogCommandFrame;

// "Copy backup done." and its log line.
void FinishCopy(const CatalogCommandFrame& frame);
// Gives the run lock back (the catalog update that follows takes it) and writes the log line.
void FinishMove(CatalogCommandFrame& frame);
// The files as attachments of a new mail; logged when the composer was shown.
void MailSetFiles(const CatalogCommandFrame& frame, const std::vector<std::string>& files);
// The files onto a disc, with or without their folders as the user answers; "Burn backup done."
// and its log line only when the disc was written.
void BurnSetFiles(const CatalogCommandFrame& frame, const std::vector<std::string>& files);

}  // namespace harrowg9
