#pragma once
// Uuencoded files in the plain text of mail messages, also split over several messages whose
// subjects or body lines number the pieces. Pieces wait in the folder of collected parts (one
// folder per file name; "0" holds the description, "<n>" piece n, "CT" the total) until all
// are there; the file then counts as one more part of the message that completed it. The
// pieces stay collected, so that every pass finds them alike, until the file is written; a
// set is only ever assembled from the pieces of one posting.
#include <string>

#include "archivers/mail/mail_part_reader.h"
#include "archivers/mail/mail_walk.h"

namespace harrowg9 {

// Reads the rest of the current text part.
void ScanMailText(MailPartReader& reader, const std::string& subject, MailWalk& walk);

}  // namespace harrowg9
