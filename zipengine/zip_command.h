#pragma once
// The ZIP engine's two entry points and their command records. A caller fills a record on its
// own stack (Init*Command first), calls dzip (make and change archives) or dunzip (test, list,
// extract) and gets a result code: 0 for success, otherwise a code of ResultText's tables.
// Callbacks are called on the caller's thread during the call; paths are Windows-form.
#include <cstddef>
#include <cstdint>

#include "harrowg9/tasks/archive_entry.h"

namespace zipengine {

// Longest path text the engine hands to a callback for rewriting, NUL included.
constexpr std::size_t kItemPathSize = 4160;
// Size of the name and caption buffers of an engine message.
constexpr std::size_t kMessageTextSize = 4160;

// The member dunzip is working on, handed to the item-progress and per-item callbacks.
struct UnzipItem {
  char targetPath[kItemPathSize];    // where the member goes; the per-item callback may rewrite it
  char storedFolder[kItemPathSize];  // folder part of the stored name, '\' separated, or empty
  const char* memberName;            // the stored name, '\' separated
  std::uint32_t index;               // the member's index in the archive
  std::uint64_t size;                // uncompressed size
};

// Slot S: a status text; nonzero cancels. Texts with numbers read "<verb> <n> of <count> - <name>".
using StatusTextCallback = int (*)(const char* text, std::uint32_t unused, void* context);
// Slot P of dzip: the file being added and its percent done; nonzero cancels.
using ZipProgressCallback = int (*)(const char* fileName, std::uint32_t percent, void* context);
// Slot P of dunzip: the member being extracted and its percent done; nonzero cancels.
using UnzipProgressCallback = int (*)(const UnzipItem* item, std::uint32_t percent, void* context);
// Slot M: a question of the engine (types below); the answer as the type defines. `name` and
// `caption` are buffers of kMessageTextSize bytes.
using EngineMessageCallback = int (*)(std::uint32_t type, std::uint32_t unused, std::int32_t a,
                                      std::int32_t b, char* name, char* caption, void* context);
// Slot F of dunzip: called before each file is written; may rewrite item->targetPath. 0 goes on,
// nonzero skips the member.
using UnzipPerItemCallback = int (*)(UnzipItem* item, void* context);
// Slot F of dzip: called for each file an item-list backup adds (item-list backups only).
using ZipPerFileCallback = int (*)(void* item, void* context);

// Engine message types the engine sends.
constexpr std::uint32_t kMessageFileExists = 8;  // name: "<target> exists"; 6 overwrite, 7 keep, 2 cancel
// name: the member; the callee writes the code into `caption`; 6 = for this member, 7 = for
// every later member of the call, 2 = cancel, anything else = no code.
constexpr std::uint32_t kMessageDecryptionCode = 12;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerCancel = 2;

// Memory streams: the engine reads its source and writes its target through the callback.
// Operation 0 reads source bytes at the offset into `buffer` (`count`: in wanted, out delivered;
// status 3 = more follows, 0 = last piece); operation 1 appends `count` bytes from `buffer` to the
// target (status 3 = written, 1 = no room).
using MemoryStreamCallback = void (*)(std::uint32_t operation, void* buffer, std::uint32_t* count,
                                      std::uint32_t offsetLow, std::uint32_t offsetHigh,
                                      std::uint32_t unused1, std::uint32_t unused2, void* context,
                                      std::uint32_t* status);
constexpr std::uint32_t kStreamRead = 0;
constexpr std::uint32_t kStreamWrite = 1;
constexpr std::uint32_t kStreamStatusLast = 0;
constexpr std::uint32_t kStreamStatusNoRoom = 1;
constexpr std::uint32_t kStreamStatusMore = 3;

struct MemoryStream {
  std::uint32_t size = sizeof(MemoryStream);
  MemoryStreamCallback callback = nullptr;
  void* context = nullptr;
};

// Context of PackMemoryStream (dzip action 6).
struct PackStreamContext {
  const std::uint8_t* source = nullptr;
  std::uint32_t sourceLength = 0;
  std::uint32_t unused = 0;
  std::uint8_t* target = nullptr;
  std::uint32_t targetUsed = 0;
  std::uint32_t targetCapacity = 0;
};

// Context of UnpackMemoryStream (dunzip action 10).
struct UnpackStreamContext {
  std::uint8_t* target = nullptr;
  std::uint32_t targetUsed = 0;
  std::uint32_t targetCapacity = 0;
  const std::uint8_t* source = nullptr;
  std::uint32_t sourceLength = 0;
};

void PackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                      std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t unused1,
                      std::uint32_t unused2, void* context, std::uint32_t* status);
void UnpackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                        std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t unused1,
                        std::uint32_t unused2, void* context, std::uint32_t* status);

// Encryption dzip writes when `encrypt` is set.
enum class EncryptionMethod : std::uint32_t { kAes256 = 0, kTraditional = 1 };

// dzip actions.
constexpr int kZipZipBack = 1;       // zip a rewritten member back (items = the file's path)
constexpr int kZipReplaceMember = 3; // replace the member named like the file at items
constexpr int kZipItemList = 4;      // item-list backup and repair
constexpr int kZipAddFromMemory = 5; // add one member (items = its name) from memberData
constexpr int kZipPackMemory = 6;    // pack memoryStream's source into its target

struct ZipCommand {
  std::uint32_t size = sizeof(ZipCommand);
  int action = kZipPackMemory;
  const char* archivePath = nullptr;
  const char* items = nullptr;
  StatusTextCallback statusCallback = nullptr;
  void* statusContext = nullptr;
  ZipProgressCallback progressCallback = nullptr;
  void* progressContext = nullptr;
  std::uint32_t backupSetting36 = 0;
  int level = 5;  // 0-9; larger values (memory packing passes 15) mean the best compression
  std::uint32_t backupSetting44 = 1;
  int buildInWorkFolder = 0;
  const char* workFolder = nullptr;
  int repairFirstPass = 0;
  int repairSecondPass = 0;
  int moveFiles = 0;  // backup: the task moves its files; re-packing: the member came from a temp file
  int workFolderSecondKind = 0;
  int noFolderNames = 0;
  int storeComment = 0;
  const char* comment = nullptr;
  int noEmptyFolders = 0;
  std::uint32_t backupSetting124 = 0;
  int encrypt = 0;
  const char* password = nullptr;
  EngineMessageCallback messageCallback = nullptr;
  void* messageContext = nullptr;
  std::uint16_t secondOptionWord = 0;  // 0x8000 removable target, 0xE000 spanned
  std::uint16_t optionWord = 0;
  MemoryStream* memoryStream = nullptr;
  void* perFileContext = nullptr;
  const void* memberData = nullptr;
  std::size_t memberLength = 0;
  std::uint32_t backupSetting188 = 0;
  const void* volumeSettings = nullptr;  // spanning: 64-bit volume size and two 32-bit words
  std::uint32_t optionBits = 0;
  ZipPerFileCallback perFileCallback = nullptr;
  EncryptionMethod encryptionMethod = EncryptionMethod::kAes256;
};

// dunzip actions.
constexpr int kUnzipTest = 1;         // structural test; leaves memberCount
constexpr int kUnzipEntryInfo = 2;    // fill *entry for entryIndex (or the first member)
constexpr int kUnzipExtract = 8;      // extract the selected members into destination
constexpr int kUnzipInitialAction = 9;
constexpr int kUnzipMemory = 10;      // unpack memoryStream's source into its target

// dunzip option bits (optionBits).
constexpr std::uint16_t kUnzipOptionExtraction = 0x0001;
constexpr std::uint16_t kUnzipOptionRestore = 0x0002;
constexpr std::uint16_t kUnzipOptionRemovableSet = 0x0080;
constexpr std::uint16_t kUnzipOptionFixedDrive = 0x2000;

struct UnzipCommand {
  std::uint32_t size = sizeof(UnzipCommand);
  int action = kUnzipInitialAction;
  const char* archivePath = nullptr;
  // Quoted member names ("a\b.txt" "c.txt"), or "*.*" (or nothing) for all; used when
  // entryIndex is -1.
  const char* items = nullptr;
  std::int32_t entryIndex = -1;
  const char* destination = nullptr;
  std::uint32_t restoreSetting28 = 0;
  int overwriteOlder = 0;   // overwrite an existing file only when it is older than the member
  int overwrite = 0;        // overwrite existing files
  int noPrompts = 1;        // 0 lets the engine ask through the message callback
  int testOnly = 0;         // extraction checks the members (CRC) without writing
  int flatten = 1;          // drop the stored folders
  std::uint32_t restoreSetting52 = 1;
  std::uint32_t restoreSetting56 = 0;
  UnzipProgressCallback progressCallback = nullptr;
  void* progressContext = nullptr;
  StatusTextCallback statusCallback = nullptr;
  void* statusContext = nullptr;
  std::uint32_t memberCount = 0;  // written by the test (action 1)
  std::uint32_t taskScriptReader = 0;
  int decrypt = 0;
  const char* decryptionCode = nullptr;
  EngineMessageCallback messageCallback = nullptr;
  void* messageContext = nullptr;
  std::uint16_t optionBits = 0x0200;
  MemoryStream* memoryStream = nullptr;
  UnzipPerItemCallback perItemCallback = nullptr;
  void* perItemContext = nullptr;
  harrowg9::ArchiveEntry* entry = nullptr;
};

void InitZipCommand(ZipCommand& command);
void InitUnzipCommand(UnzipCommand& command);

int dzip(ZipCommand* command);
int dunzip(UnzipCommand* command);

}  // namespace zipengine
