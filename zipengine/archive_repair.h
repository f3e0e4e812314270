#pragma once
// dzip action 4 with a repair pass: rebuilds the central directory of a damaged archive from its
// local headers, keeping every member whose data checks out. The first pass walks the members
// one after the other and gives up on bytes that are no member; the second searches the whole
// file for members. Lost members are reported with engine message 17; the archive is replaced
// only when at least one member was kept.
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/zip_command.h"

namespace zipengine {

// The members of an archive whose central directory is lost or damaged, as their local headers
// give them, in the order they lie: those whose data is cut or fails its check are listed in
// `lostMembers`. False when no member was found.
bool RebuildDirectory(const ByteSource& source, CentralDirectory& directory);

int RepairArchive(const ZipCommand& command);

}  // namespace zipengine
