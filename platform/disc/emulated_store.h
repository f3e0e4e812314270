#pragma once
// The records of emulated recorders and their media under the state root. A recorder is a
// folder "recorders/<id>" of the machine state holding its record file "recorder" and the
// folders its discs are shown in; a medium is a media file anywhere with its record beside it
// ("<media file>.medium"), so a medium moves from one recorder to another with its state.
// Records are "key=value" lines, replaced whole.
#include "platform/base/win_types.h"
#include "platform/disc/recorder_info.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::disc_detail {

struct RecorderRecord {
  std::string id{};
  unsigned sequence = 0;  // declaration order
  char letter = 0;
  std::string vendor{};
  std::string product{};
  std::string revision{};
  ScsiAddress address{};
  std::vector<WORD> profiles{};
  std::vector<DWORD> writeSpeedsKb{};  // fastest first
  DWORD maxReadSpeedKb = 0;
  bool burnProof = false;
  // What the drive is doing with its tray and medium.
  bool trayOpen = false;
  std::string mediaFile{};  // POSIX path; empty when no medium is in the tray
  DWORD readSpeedKb = 0;    // current speeds
  DWORD writeSpeedKb = 0;
  std::string view{};       // folder the drive letter shows now; empty when not ready
};

// What a look at a media file found. Unfinished is what a burn cut short leaves: the file ends
// before the session its head names, or the write's undo copy was left behind.
enum class MediaCondition { Blank, Written, Damaged, Unfinished };

struct MediumRecord {
  UINT type = 0;
  DWORD capacitySectors = 0;
  bool writeProtected = false;
  bool closed = false;       // finalised: takes no further session
  unsigned generation = 0;   // counts the changes written to the medium
  // The media file as last looked at, and what it held; looked at again when it changed.
  ULONGLONG probedSize = 0;
  LONGLONG probedTime = -1;  // modification time, ns; -1 when never looked at
  MediaCondition condition = MediaCondition::Blank;
  DWORD sessions = 0;
  DWORD nextWritableAddress = 0;
  std::string label{};
};

// Serialises changes of the records between threads and processes of one state root.
class StoreLock {
 public:
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

std::string RecordersDir();
std::string RecorderDir(const std::string& id);

// Every declared recorder, in declaration order.
std::vector<RecorderRecord> LoadRecorderRecords();
std::optional<RecorderRecord> LoadRecorderRecord(const std::string& id);
bool StoreRecorderRecord(const RecorderRecord& record);
// A new id, never given before under this state root.
std::string NextRecorderId(unsigned* sequence);

std::optional<MediumRecord> LoadMediumRecord(const std::string& mediaFile);
bool StoreMediumRecord(const std::string& mediaFile, const MediumRecord& record);
// Beside the media file while a write runs: what the write may overwrite, to put back when it is
// abandoned. One left behind tells of a write whose process ended in the middle.
std::string WriteUndoPath(const std::string& mediaFile);

}  // namespace platform::disc_detail
