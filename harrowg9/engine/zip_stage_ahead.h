#pragma once
// The zip stage of a plain backup, started with its scan: the engine stores each item the scan
// lists on a thread of its own while the scan walks on, so the archive is written meanwhile
// instead of after the scan. The archive is built under a temporary name as always; a scan that
// fails, is cancelled or finds nothing abandons it, and the run ends as it would have without it.
// Until the scan's end the engine reports no progress and writes no log line (the scan's lines
// and "Compressing" come first); the run's outcome is handled as for the stage run after the scan.
#include <memory>
#include <thread>

#include "harrowg9/engine/item_naming.h"
#include "harrowg9/engine/zip_command_setup.h"
#include "platform/kernel/serving_wait.h"
#include "zipengine/item_feed.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

class CTaskJob;
struct BackupRunContext;

class ZipStageAhead {
 public:
  // Whether the job's run may store while it scans: a silent ZIP backup into a new archive in a
  // local folder that exists (and, when it is built in the working folder, that exists too),
  // without an open-file copy, spanning, removable, disc or remote target: nothing is asked, no
  // folder is made and the target is known before the scan.
  static bool Suits(const CTaskJob& job);

  // Sets the engine's command up and starts it, fed by Feed() and by `packer`, which the scan
  // feeds and which must outlive this object.
  ZipStageAhead(CTaskJob& job, BackupRunContext& runContext, zipengine::ParallelPacker& packer);
  // Abandons the run unless it was finished, and waits for the engine; the list file goes.
  ~ZipStageAhead();
  ZipStageAhead(const ZipStageAhead&) = delete;
  ZipStageAhead& operator=(const ZipStageAhead&) = delete;

  zipengine::ItemFeed& Feed() { return feed_; }

  // The scan ended whole and the run goes on: closes the feed and waits for the engine. Its
  // result; the naming callbacks' context is the caller's from then on.
  int Finish(std::unique_ptr<ItemNamingContext>& naming);

 private:
  void WaitForEngine();

  CTaskJob& job_;
  BackupRunContext& runContext_;
  zipengine::ItemFeed feed_;
  zipengine::ZipCommand command_;
  CommandTexts texts_;
  std::unique_ptr<ItemNamingContext> naming_;
  platform::WaitSignal engineDone_;
  int result_ = 0;
  std::thread engine_;
};

}  // namespace harrowg9
