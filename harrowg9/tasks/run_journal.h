#pragma once
// The run journal "harrowgleam.his" in the Log Folder Path: a 4-byte header holding the record
// size (584), then one HistoryRecord per finished backup run, oldest first. Appends from any
// process are serialised by an advisory lock on the file, so none is lost; a record cut short by
// a crash is dropped before the next append. Readers take the shared lock and never see a
// record being written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/history_record.h"

namespace harrowg9 {

std::string GetHistoryFilePath();

// Appends the record (nothing for one without a task name). A journal whose header is not the
// record size is damaged: a copy of it is kept ("harrowgleam.his.bad", the next free number when
// taken; its path in `setAsidePath`) and it starts anew. 1 appended, 0 when the journal could
// not be written.
int AppendHistory(const HistoryRecord& record, std::string* setAsidePath = nullptr);

// (file size - 4) / the header's record size; 0 when the journal is missing, unreadable or its
// header is 0.
int CountHistoryRecords();

// The stored records from `firstIndex` to the end (count x 584 bytes) and their count; null when
// the journal cannot be read or `firstIndex` is not below the record count.
std::unique_ptr<std::vector<std::uint8_t>> ReadHistoryRecord(int firstIndex, int& count);

void DeleteHistoryFile();

// The text of a run status (HistoryStatus) as the views and the run notification show it; empty
// for an unknown code.
std::string GetRunStatusText(int status);

}  // namespace harrowg9
