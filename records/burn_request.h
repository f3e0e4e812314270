#pragma once
// BurnRequest: one disc operation asked of the disc writer (burn, erase, queries). The caller
// builds and owns it, hands it over for one call and reads the answers from the same record.
// It never leaves the process, so its members are ordinary ones; the comments give what each
// carries for which operation.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

struct ArchiveListing;

// Operation codes.
enum BurnOperation : std::int32_t {
  kBurnDialog = 1,
  kBurnMediaClassByRecorder = 2,
  kBurnFreeBytes = 3,
  kBurnRecorderList = 4,
  kBurnEraseDialog = 5,
  kBurnDiscFullPrompt = 6,
  kBurnDeviceInformation = 7,
  kBurnWriterCount = 8,
  kBurnRewritableByRecorder = 9,
  kBurnRewritableByDrive = 10,
  kBurnQuickErase = 11,
  kBurnDiscState = 12,
  kBurnMediaClassByDrive = 13,
};

// copyMode of a burn made from the backup's lists.
inline constexpr std::uint32_t kBurnListFileMode = 2;

struct BurnRequest {
  std::uint32_t copyMode = 0;
  // List-file mode: entry i's source path (sourcePaths, or shadowPaths when useShadowPaths),
  // its folder on the disc ("\" for the root) and its size.
  std::vector<std::string> sourcePaths;
  std::vector<std::string> shadowPaths;
  std::vector<std::string> discFolders;
  std::vector<std::int64_t> fileSizes;
  // List-file mode: the dialog's "CD/DVD path" and the base cut from catalog keys. Single
  // source: the file, and a path on the disc whose folder receives it.
  std::string basePath;
  std::string discPath;
  // In for the by-drive operations: the letter, then NUL. Out of a burn: "X:" of its recorder.
  char driveText[12] = {};
  // Path-list form of a burn: the folder on the disc (null selects the single-source form), the
  // sources (NUL-separated, ended by an empty one), each source's path below that folder (or
  // null), and whether each keeps its folder structure.
  const char* discFolder = nullptr;
  const char* sourceList = nullptr;
  const char* itemPaths = nullptr;
  std::int32_t keepFolderStructure = 0;
  std::int32_t burned = 0;        // out of a burn
  // Out of a burn that failed: the code of its last failure (a disc result); 0 after a success.
  std::int32_t failure = 0;
  char volumeLabel[32] = {};      // empty: the writer's dated default
  std::string listFilePath;       // list-file mode: receives the catalog keys
  std::int32_t noPrompts = 0;     // burn: start by itself; queries: 1
  // Burn: quick-erase first; free bytes and disc state: count a rewritable disc's whole capacity.
  std::int32_t eraseOrWholeCapacity = 0;
  std::string eventLogPath;       // the task log for the writer's lines; empty for none
  std::int32_t recorderIndex = 0; // counting writers only; the erase operations write it back
  std::int32_t operation = 0;
  std::int32_t result = 0;
  std::int64_t freeBytes = 0;     // free bytes and disc state
  std::int32_t entryTag = 0;      // list-file mode: stored in every catalog entry made
  std::int32_t firstEntry = 0;    // list-file mode: this disc's entries
  std::int32_t entryCount = 0;    // also the writer count's answer
  ArchiveListing* listing = nullptr;  // list-file mode: one entry per item burned is appended
  std::int32_t unattended = 0;
  std::int32_t finalize = 0;
  // Burn: "Include all previous sessions"; free bytes and disc state: import the last session.
  std::int32_t includeSessions = 0;
  std::int32_t eject = 0;
  std::int32_t speed = 0;         // 0 high, 1 medium, 2 slow
  platform::HGLOBAL recorderList = nullptr;  // recorder list: the caller frees it
  std::int32_t markEntries = 0;   // list-file mode: catalog entries get attribute bit 0x8000
  std::int32_t useShadowPaths = 0;
  std::int32_t blankDisc = 0;     // disc state: -1 blank, 0 not
  std::int32_t rewritable = 0;    // disc state
  std::int32_t sessionImported = 0;  // disc state
  platform::HWND progressWindow = 0;  // receives the writer's log lines when eventLogPath is set
};
