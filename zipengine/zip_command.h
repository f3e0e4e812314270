#pragma once
// The ZIP engine's two entry points and their command records. A caller fills a record on its
// own stack (Init*Command first), calls dzip (make and change archives) or dunzip (test, list,
// extract) and gets a result code: 0 for success, otherwise a code of ResultText's tables.
// Callbacks are called on the caller's thread during the call; paths are Windows-form.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/large_pages.h"
#include "records/archive_entry.h"

namespace zipengine {

class ParallelPacker;
class ItemFeed;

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
// Size of each text of a ZipItem, NUL included.
constexpr std::size_t kZipItemTextSize = 2060;

// The file an item-list backup is about to store (slot F of dzip). `storedName` is the name the
// engine proposes ('/' separated, no drive); the callback may rewrite it with '/' or '\'
// separators, and the engine stores it with '/'. A name left empty, or made of separators only
// (a lone "/"), keeps the file out of the archive. `sourcePath` is the file's Windows-form path;
// the callback may change its separators in place, the engine reads the file it named before.
struct ZipItem {
  char storedName[kZipItemTextSize];
  char sourcePath[kZipItemTextSize];
};
// Slot F of dzip: called on the caller's thread for each file and folder, in item-list order,
// before it is stored. 0 goes on; nonzero keeps the item out of the archive.
using ZipPerFileCallback = int (*)(ZipItem* item, void* context);

// Engine message types the engine sends. Unless a type says otherwise, an answer of 2
// (kAnswerCancel) stops the call with the cancel code and any other answer goes on.
// dzip, spanning onto removable media: insert the medium for the next volume; A = -1 for the
// first volume, else its number (1-based); B = -1 when it is the last volume.
constexpr std::uint32_t kMessageInsertDisk = 0;
// dunzip with kUnzipOptionRemovableSet (whatever noPrompts says): a volume of a split set is
// missing; insert volume A of B. The engine looks again when the answer is 1 (OK) or 6; any other answer
// gives up with the cancel code.
constexpr std::uint32_t kMessageInsertDiskOf = 1;
// dzip: spanning onto removable media was asked for, but the target is no removable drive.
// Shown only; the call fails with 20.
constexpr std::uint32_t kMessageNotRemovable = 5;
// dzip: a file to store lies on the removable medium that takes the volumes. Shown only; the
// call fails with 21.
constexpr std::uint32_t kMessageSameSourceAndTarget = 6;
constexpr std::uint32_t kMessageFileExists = 8;  // name: "<target> exists"; 6 overwrite, 7 keep, 2 cancel
// dzip: a text request; A is the sub-code, the callee writes the text into `name`.
constexpr std::uint32_t kMessageTextRequest = 13;
constexpr std::int32_t kTextLogPath = 701;     // the Windows-form path of a log; empty for none
constexpr std::int32_t kTextStartLine = 702;   // format of the log's start line; %s = date and time
constexpr std::int32_t kTextSetLabel = 703;    // no text: a volume is complete, label its medium now
constexpr std::int32_t kTextLogLine = 706;     // format of a log line; the %s are path and reason
// dzip: volume A of B is complete; name = its Windows-form path. Spanning onto removable media
// sends it after each medium is written; a set split in place, for each volume in order once the
// whole set is in place (the callee may then move the volumes away).
constexpr std::uint32_t kMessageVolumeWritten = 14;
// dzip: name of volume A of a set whose last volume is B. `name` holds the archive's path
// without its extension for A < B and the archive's path for A = B; the callee may rewrite it.
// A name it leaves unchanged for A < B gets ".zNN" (NN = A) appended by the engine.
constexpr std::uint32_t kMessageVolumeName = 15;
// dzip: a file cannot be read; name = its Windows-form path; A = kFileGone when it no longer
// exists (deleted after it was listed), else 0 (locked, barred). The file is left out of the
// archive and the call goes on, unless the answer is 2.
constexpr std::uint32_t kMessageFileLocked = 16;
constexpr std::int32_t kFileGone = 1;
// dzip repair: a member could not be recovered and is left out; name = the member's name.
constexpr std::uint32_t kMessageMemberLost = 17;
// dzip: a file changed while it was read or after it was listed; name = its Windows-form path.
// A = 0: its member holds what was read (a log that shrank as it rotated, a file written to
// all the while). A = kFileNotStored: the path names another file than the one listed, or a
// link, and nothing of it was read. The call goes on, unless the answer is 2.
constexpr std::uint32_t kMessageFileChanged = 18;
constexpr std::int32_t kFileNotStored = 1;
// dzip: a file's path, or the name it would be stored under, is longer than a ZipItem's text
// holds; name = its Windows-form path (as far as the buffer holds it). The file is left out, never
// stored under a cut name, which another file may share; the call goes on, unless the answer is 2.
constexpr std::uint32_t kMessageNameTooLong = 20;
// dzip: the name a file would be stored under (after the per-file callback) is the name of a
// member this call stored already; name = the file's Windows-form path. The file is left out, so
// that no restore gives one of the two files the other's bytes; the call goes on, unless the
// answer is 2. A folder met again under its name is the same folder: it is passed over untold.
constexpr std::uint32_t kMessageNameTaken = 21;
// dunzip extraction: a member could not be extracted and nothing of it was left in place; name =
// the member's stored name ('\' separated), A = its index, B = the dunzip code of its failure
// (28, 39, 44, 50, ...), caption = the reason where the code does not say it all (a folder in the
// way that is a link, a file past the file-size limit, a member not tried after a full disk),
// else empty. Sent for every such member; the call goes on unless the code stops it (a full
// disk: every member after it is then named too) or the answer is 2.
constexpr std::uint32_t kMessageMemberFailed = 19;
// name: the member; the callee writes the code into `caption`; 6 = for this member, 7 = for
// every later member of the call, 2 = cancel, anything else = no code.
constexpr std::uint32_t kMessageDecryptionCode = 12;
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerCancel = 2;

// Memory streams: the engine reads its source and writes its target through the callback.
// Operation 0 reads source bytes at the offset into `buffer` (`count`: in wanted, out delivered;
// status 3 = more follows, 0 = last piece); operation 1 appends `count` bytes from `buffer` to the
// target (status 3 = written, 1 = no room). Reads of a source may come from several threads at
// once, each at its own offset: a read must not depend on the reads before it.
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

// Context of GrowingMemoryStream: a source block, and a target that grows to what is written,
// for targets whose size is not known beforehand (either action).
struct GrowingStreamContext {
  const std::uint8_t* source = nullptr;
  std::uint64_t sourceLength = 0;
  std::vector<std::uint8_t>* target = nullptr;
};

void PackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                      std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t unused1,
                      std::uint32_t unused2, void* context, std::uint32_t* status);
void UnpackMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                        std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t unused1,
                        std::uint32_t unused2, void* context, std::uint32_t* status);
void GrowingMemoryStream(std::uint32_t operation, void* buffer, std::uint32_t* count,
                         std::uint32_t offsetLow, std::uint32_t offsetHigh, std::uint32_t unused1,
                         std::uint32_t unused2, void* context, std::uint32_t* status);

// Encryption dzip writes when `encrypt` is set.
enum class EncryptionMethod : std::uint32_t { kAes256 = 0, kTraditional = 1 };

// dzip actions.
constexpr int kZipZipBack = 1;       // zip a rewritten member back (items = the file's path)
// Item-list backup into an existing archive: members named like the new ones are replaced.
// With noFolderNames and one file this replaces the member named like that file.
constexpr int kZipUpdate = 3;
constexpr int kZipItemList = 4;      // item-list backup and repair
constexpr int kZipAddFromMemory = 5; // add one member (items = its name) from memberData
constexpr int kZipPackMemory = 6;    // pack memoryStream's source into its target

// dzip option word (optionWord). Callers also set 0x0002, 0x0040 and 0x2000, which change
// nothing in this engine.
// Spanning onto removable media (with the removable bit of the second word, and without
// kZipSecondSpanned too: the volumes are then as large as the medium holds).
constexpr std::uint16_t kZipOptionRemovableTarget = 0x0080;
// Only files whose archive bit is set are stored; the others are passed over silently.
constexpr std::uint16_t kZipOptionArchiveBitOnly = 0x0200;
// The archive bit of each file is cleared once the archive holding it is complete.
constexpr std::uint16_t kZipOptionClearArchiveBit = 0x0400;
// Action 4 makes a new archive, replacing a file of the same path; without it the items are
// added to an existing archive, as action 3 does.
constexpr std::uint16_t kZipOptionNewArchive = 0x8000;

// dzip second option word (secondOptionWord).
// Removable media (with kZipOptionRemovableTarget); callers also set it for every spanned set.
constexpr std::uint16_t kZipSecondRemovableTarget = 0x8000;
constexpr std::uint16_t kZipSecondSpanned = 0x6000;  // split into volumes (volumeSettings)

// What volumeSettings points to. A volume size of 0 on removable media means "as much as the
// medium holds"; elsewhere it means no split.
struct VolumeSettings {
  std::uint64_t volumeSize = 0;
  std::uint32_t reserved1 = 0;
  std::uint32_t reserved2 = 0;
};
// Volumes are at least this large (the central directory and end records must fit one volume).
constexpr std::uint64_t kMinimumVolumeSize = 64 * 1024;

// Item-list backups (actions 3 and 4) take every item of `items` in double quotes, separated
// by blanks: a file; a folder ending in '\', stored as a folder member with its mode unless
// noFolderNames is set, or noEmptyFolders and its mode is the usual 0755 (a folder any restore
// makes for the files in it); or a folder followed by a name pattern with '*' or '?', standing
// for the matching files of that folder. Stored names are the paths without drive or share root,
// '/' separated, or the bare file names with noFolderNames; the per-file callback may rename. No
// two members of a call share a name: a file whose name is taken is left out (message 21).
// A missing or unreadable file is reported (engine message 16) and left out; the call still
// succeeds when anything was stored. moveFiles deletes each stored file, and the clear-archive-bit
// option clears its bit, only after the complete archive replaced the old one; a file left out
// is never touched. A cancelled or failed call leaves an existing archive (and its volumes) as
// it was. buildInWorkFolder (or workFolderSecondKind) with workFolder builds the archive in that
// folder first. Members are compressed on all cores, one member per task (a large one in
// chunks), and written in item order: the archive's bytes do not depend on the number of threads.
// Repair (action 4 with repairFirstPass or repairSecondPass): the first pass walks the local
// headers one after the other and fails on anything else; the second pass searches the whole
// file for local headers. Both keep every member whose data checks out (CRC), report each lost
// one with message 17, and replace the archive only when at least one member was kept.
// What the caller's own walk learnt of one item of `items`: with it the engine asks the file
// system nothing more of the item before it opens it to read (a link is still read as a link,
// and a folder's mode, which the walk does not learn, is read).
struct ScannedItem {
  bool folder = false;
  bool link = false;
  bool archiveBit = true;
  std::uint64_t size = 0;
  timespec modified{};  // since 1970
  // The file the walk saw (0: not known): another file put at its path later is not read.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The folder the walk listed it in (0: not known): the file is opened only from that folder,
  // never through a link or another folder put on its path later.
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
};

// A scan's records, one for each of its many items: filled once, on huge pages where large.
using ScannedItemList = std::vector<ScannedItem, platform::LargeBlockAllocator<ScannedItem>>;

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
  const VolumeSettings* volumeSettings = nullptr;  // spanning
  std::uint32_t optionBits = 0;
  ZipPerFileCallback perFileCallback = nullptr;
  EncryptionMethod encryptionMethod = EncryptionMethod::kAes256;
  unsigned compressionThreads = 0;  // 0: one per core
  // Item-list backups: the items one by one, in place of `items` (a caller that holds its list
  // as paths spares quoting it and the engine splitting it; no character of a name is special).
  const std::string* itemPaths = nullptr;
  std::size_t itemPathCount = 0;
  // Item-list backups: one record for each item, in order; null when the engine is to look at
  // every item itself.
  const ScannedItem* scannedItems = nullptr;
  std::size_t scannedItemCount = 0;
  // With `scannedItems`: a packer the caller fed while it scanned (parallel_packer.h), one job for
  // each scanned item that is neither folder nor link, in order, at the command's level, and
  // closed. The engine takes its results when its jobs are the engine's own, else packs anew.
  // The caller keeps it until the engine returns.
  ParallelPacker* packedAhead = nullptr;
  // Item-list backups of a new archive: the items as a caller's scan lists them while the engine
  // already runs (item_feed.h), in place of `items`, `itemPaths` and `scannedItems`. With it,
  // `packedAhead` is the packer the scan feeds, still open, one job for each fed item that has one.
  // Only a new single archive is made so: a fed update, repair, split set or spanning onto
  // removable media is refused (kZipInvalid, kZipInvalidVolumeUsage), as is a packer at another
  // level. A fed job that is not its item's file ends the run (kZipInvalid).
  ItemFeed* itemFeed = nullptr;
};

// dunzip actions.
// Structural test; leaves memberCount (also with 3, when the end record disagrees with the
// directory, whose members all count).
constexpr int kUnzipTest = 1;
constexpr int kUnzipEntryInfo = 2;    // fill *entry for entryIndex (-1: the first file)
constexpr int kUnzipExtract = 8;      // extract the selected members into destination
constexpr int kUnzipInitialAction = 9;
constexpr int kUnzipMemory = 10;      // unpack memoryStream's source into its target

// dunzip option bits (optionBits).
constexpr std::uint16_t kUnzipOptionExtraction = 0x0001;
constexpr std::uint16_t kUnzipOptionRestore = 0x0002;
constexpr std::uint16_t kUnzipOptionRemovableSet = 0x0080;
constexpr std::uint16_t kUnzipOptionFixedDrive = 0x2000;

struct ExtractionMemo;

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
  int overwriteOlder = 0;   // overwrite an existing file only when it is older (over `overwrite`)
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
  // Written by the test and the extraction: 2 or 3 when the archive is damaged though members
  // of it could be read (its central directory cut, or rebuilt from the local headers), else 0.
  int archiveDamage = 0;
  // Written with archiveDamage: 1 when the directory was rebuilt from the local headers, which
  // hold no modes and do not tell links from files (the members come back for their owner only).
  int modesLost = 0;
  // Written by the test and the extraction of a split set: the number of the first volume that
  // is missing (1 for ".z01"), else 0.
  std::uint32_t missingVolume = 0;
  std::uint32_t taskScriptReader = 0;
  int decrypt = 0;
  const char* decryptionCode = nullptr;
  EngineMessageCallback messageCallback = nullptr;
  void* messageContext = nullptr;
  std::uint16_t optionBits = 0x0200;
  MemoryStream* memoryStream = nullptr;
  UnzipPerItemCallback perItemCallback = nullptr;
  void* perItemContext = nullptr;
  ArchiveEntry* entry = nullptr;
  // Action 2: nonzero leaves the bytes after the NUL of the entry's name as they were, for
  // callers that read the name only up to its NUL; 0 fills the record to its last byte.
  int entryNameToNul = 0;
  // Kept by a caller that extracts entry by entry, across the calls of one run (extract_members.h);
  // null: each call stands alone.
  ExtractionMemo* memo = nullptr;
};

void InitZipCommand(ZipCommand& command);
void InitUnzipCommand(UnzipCommand& command);

int dzip(ZipCommand* command);
int dunzip(UnzipCommand* command);

}  // namespace zipengine
