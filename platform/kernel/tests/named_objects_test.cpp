/*
 * Checks named mutexes, events and shared memory mappings through their create, open, wait and
 * close calls, both inside one process and against a peer process that is killed while it holds an
 * object. Results come back in two parts, the returned handle or wait code and the last error, so
 * a test reads GetLastError before it makes another call that could change it. Most objects sit in
 * an owning Handle, and the moment that handle is reset is often the very thing tested, because
 * names vanish with their last holder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "peer_process.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/shared_memory.h"

using namespace platform;
using kerneltest::kPatience;
using kerneltest::Peer;

namespace {

using Handle = std::unique_ptr<KernelObject, HandleCloser>;

TEST(NamedObjects, NamesAreFlatAndKeptApartByScopeKindAndRoot) {
  const std::string local = EncodeObjectName("Local\\Task_a", ObjectKind::Mutex);
  EXPECT_EQ(local, EncodeObjectName("Task_a", ObjectKind::Mutex));
  EXPECT_EQ(local, EncodeObjectName("LOCAL\\Task_a", ObjectKind::Mutex));
  // The local scope carries the effective user id and the global scope a plain g, so for uid 1000
  // the name ends in .u1000.m.Task_a, against .g.m.Task_a below.
  EXPECT_EQ(local, "/" + StateRootTag() + ".u" + std::to_string(geteuid()) + ".m.Task_a");
  EXPECT_NE(local, EncodeObjectName("Local\\task_a", ObjectKind::Mutex));  // names keep their case
  EXPECT_EQ(EncodeObjectName("Global\\Task_a", ObjectKind::Mutex),
            "/" + StateRootTag() + ".g.m.Task_a");
  EXPECT_NE(local, EncodeObjectName("Local\\Task_a", ObjectKind::Event));
  // A prefix with nothing after it leaves no name to encode, and the result is empty rather than a
  // bare scope and kind.
  EXPECT_EQ(EncodeObjectName("Global\\", ObjectKind::Mutex), "");

  // Only the scope prefix is cut off; later special characters become a percent sign and their hex
  // code, so a\b/c d% turns into a%5Cb%2Fc%20d%25. The leading slash must stay the only one, since
  // the result is appended to a folder path and another slash would point into a subfolder.
  const std::string odd = EncodeObjectName("Global\\XQueue_Write_a\\b/c d%", ObjectKind::Mutex);
  EXPECT_EQ(odd.rfind('/'), 0u) << odd;
  EXPECT_NE(odd.find("a%5Cb%2Fc%20d%25"), std::string::npos) << odd;

  // Escaped at three characters each, 600 backslashes would need 1800, far over the 255 a file
  // name may have. The shortened form must still tell 600 from 599, or two long names would share
  // one object.
  const std::string longName = EncodeObjectName(std::string(600, '\\'), ObjectKind::Mapping);
  EXPECT_LE(longName.size(), 255u);
  EXPECT_NE(longName, EncodeObjectName(std::string(599, '\\'), ObjectKind::Mapping));
}

// Objects are files of the user's private runtime folder, for the user alone; a name another
// user's file holds there (only root could have put it) is refused, by root too.
TEST(NamedObjects, ObjectsAreTheUsersAloneAndAnotherUsersNameIsRefused) {
  Handle mine(CreateFileMapping(4096, "Global\\mine"));
  ASSERT_TRUE(mine);
  const std::string file = SessionRuntimeDir() + EncodeObjectName("Global\\mine", ObjectKind::Mapping);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
  // The mask takes in the set-id and sticky bits as well, so these must be clear too.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, geteuid());

  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root; this test runs as uid " << geteuid();
  const std::string squatted = SessionRuntimeDir() + EncodeObjectName("Local\\squatted", ObjectKind::Mutex);
  // O_EXCL makes the open fail if the file is already there, so the file given away below is one
  // this test made.
  const int fd = open(squatted.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  close(fd);
  EXPECT_FALSE(Handle(CreateMutex(FALSE, "Local\\squatted")));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Handle(OpenMutex("Local\\squatted")));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::exists(squatted)) << "another user's file is not ours to remove";
  std::filesystem::remove(squatted);
}

TEST(NamedObjects, NameExistsWhileAHandleIsOpen) {
  Handle first(CreateMutex(FALSE, "Local\\lifetime"));
  ASSERT_TRUE(first);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  Handle second(CreateMutex(FALSE, "lifetime"));
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The refused open yields null, and unique_ptr does not call its deleter on null, so the last
  // error is still that of the open when the next line reads it.
  EXPECT_FALSE(Handle(OpenMutex("Global\\lifetime")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // The second handle alone now keeps the name. The temporary handle on the next line closes at
  // the end of its statement and so does not prolong it.
  first.reset();
  EXPECT_TRUE(Handle(OpenMutex("Local\\lifetime")));
  second.reset();
  EXPECT_FALSE(Handle(OpenMutex("Local\\lifetime")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(NamedMutex, SecondProcessTimesOutThenGetsAbandonedMutex) {
  // The peer sets this event and closes its own handle straight away, so the handle held here must
  // be open first to keep the set state for the wait.
  Handle ready(kerneltest::ReadyEvent("Local\\mutex-holder-ready"));
  Peer holder({"hold-mutex", "Local\\run-lock", "Local\\mutex-holder-ready"});
  ASSERT_TRUE(holder.Started());
  // The peer signals only after it owns the mutex, so the create below is sure to find it existing
  // and held.
  ASSERT_EQ(WaitForSingleObject(ready.get(), kPatience), WAIT_OBJECT_0);

  Handle mutex(CreateMutex(TRUE, "Local\\run-lock"));
  ASSERT_TRUE(mutex);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // and the initial ownership is not taken
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 20), WAIT_TIMEOUT);
  EXPECT_FALSE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  holder.Kill();
  // An abandoned result still hands over ownership, so it counts as the first of the three takes
  // released below.
  EXPECT_EQ(WaitForSingleObject(mutex.get(), kPatience), WAIT_ABANDONED);
  // Now ours, and counted: two more takes need three releases.
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  // The owner's repeated wait returns at once, even without a time limit; a mutex that did not
  // count its takes would hang here.
  EXPECT_EQ(WaitForSingleObject(mutex.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_FALSE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

// Ownership belongs to the thread, not the handle: both threads use the same handle, yet the
// second can neither release nor take the mutex until the first lets go.
TEST(NamedMutex, OnlyTheOwningThreadReleases) {
  Handle mutex(CreateMutex(TRUE, "Local\\owned"));
  ASSERT_TRUE(mutex);
  std::thread([&] {
    EXPECT_FALSE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 10), WAIT_TIMEOUT);
  }).join();
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
  }).join();
}

TEST(NamedMutex, OwnershipOutlivesTheHandleUntilReleasedByName) {
  // Lock through one handle, close it, release through another opened by name later.
  HANDLE locking = CreateMutex(FALSE, "Local\\task_backup");
  ASSERT_EQ(WaitForSingleObject(locking, 0), WAIT_OBJECT_0);
  CloseHandle(locking);

  std::thread([] {
    Handle other(OpenMutex("Local\\task_backup"));
    ASSERT_TRUE(other);
    EXPECT_EQ(WaitForSingleObject(other.get(), 0), WAIT_TIMEOUT);
  }).join();

  // No handle is open at this point, so it is the ownership that has kept the name. The release
  // works because this is the thread that took the mutex; after it, closing the last handle ends
  // the name.
  Handle unlocking(OpenMutex("Local\\task_backup"));
  ASSERT_TRUE(unlocking);
  EXPECT_TRUE(ReleaseMutex(unlocking.get()));
  unlocking.reset();
  EXPECT_FALSE(Handle(OpenMutex("Local\\task_backup")));
}

TEST(NamedMutex, ThreadThatEndsOwningLeavesItAbandoned) {
  Handle mutex(CreateMutex(FALSE, ""));
  ASSERT_TRUE(mutex);
  // The join guarantees that the owner has ended without a release before the next wait starts.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex.get(), kPatience), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(NamedEvent, AutoResetReleasesOneWaitThenClears) {
  Handle event(CreateEvent(FALSE, TRUE, "Local\\single-instance"));
  ASSERT_TRUE(event);
  Handle opened(OpenEvent("Local\\single-instance"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(event.get(), 20), WAIT_TIMEOUT);

  // The set may come before or after this thread starts waiting; either way it passes, because the
  // event stays set until one wait consumes it.
  std::thread waiter(
      [&] { EXPECT_EQ(WaitForSingleObject(event.get(), kPatience), WAIT_OBJECT_0); });
  EXPECT_TRUE(SetEvent(opened.get()));
  waiter.join();
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(NamedEvent, ManualResetStaysSetUntilReset) {
  Handle event(CreateEvent(TRUE, FALSE, "Global\\reply"));
  ASSERT_TRUE(event);
  Handle again(CreateEvent(FALSE, TRUE, "Global\\reply"));  // existing: kind and state kept
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(again.get(), 0), WAIT_TIMEOUT);

  std::thread first(
      [&] { EXPECT_EQ(WaitForSingleObject(event.get(), kPatience), WAIT_OBJECT_0); });
  // One set must release both waiters, through different handles. If the second create had turned
  // the event into an auto-reset one, one of them would time out.
  std::thread second(
      [&] { EXPECT_EQ(WaitForSingleObject(again.get(), kPatience), WAIT_OBJECT_0); });
  EXPECT_TRUE(SetEvent(event.get()));
  first.join();
  second.join();
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(again.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(NamedEvent, WrongHandlesAreRefused) {
  Handle mutex(CreateMutex(FALSE, ""));
  EXPECT_FALSE(SetEvent(mutex.get()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(nullptr));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(SharedMemory, CreatorAndOpenersShareBytesAndKnowWhoCreated) {
  Handle created(CreateFileMapping(4096, "Global\\XQUEUE_HGM9RECV"));
  ASSERT_TRUE(created);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* bytes = static_cast<char*>(MapViewOfFile(created.get()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[4095], 0);
  std::strcpy(bytes + 100, "hello");

  // Asking for 1 MiB under an existing name succeeds but changes nothing: the mapping stays at
  // 4096 bytes, so the 8192-byte view is refused.
  Handle existing(CreateFileMapping(1 << 20, "Global\\XQUEUE_HGM9RECV"));
  ASSERT_TRUE(existing);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(MapViewOfFile(existing.get(), 0, 8192));  // keeps the creator's size
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  Handle opened(OpenFileMapping("Global\\XQUEUE_HGM9RECV"));
  ASSERT_TRUE(opened);
  // The view ends exactly at the mapping's end, 100 + 3996 = 4096. The offset is not a multiple of
  // the page size, yet the pointer returned starts at that very byte, and the same pointer is what
  // unmaps it.
  auto* tail = static_cast<char*>(MapViewOfFile(opened.get(), 100, 3996));
  ASSERT_TRUE(tail);
  EXPECT_STREQ(tail, "hello");

  // A view keeps the mapping after every handle is closed.
  created.reset();
  existing.reset();
  opened.reset();
  EXPECT_STREQ(bytes + 100, "hello");
  EXPECT_TRUE(UnmapViewOfFile(tail));
  Handle reopened(OpenFileMapping("Global\\XQUEUE_HGM9RECV"));
  EXPECT_TRUE(reopened);
  // This handle has to go as well, or the name would outlast the final unmap and the last open
  // would succeed.
  reopened.reset();
  EXPECT_TRUE(UnmapViewOfFile(bytes));
  EXPECT_FALSE(UnmapViewOfFile(bytes));
  EXPECT_FALSE(Handle(OpenFileMapping("Global\\XQUEUE_HGM9RECV")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_FALSE(Handle(CreateFileMapping(0, "Local\\empty")));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SharedMemory, NameLeftByADeadLastHolderStartsAfresh) {
  Handle ready(kerneltest::ReadyEvent("Local\\mapping-holder-ready"));
  Peer holder({"hold-mapping", "Local\\left", "Local\\mapping-holder-ready"});
  ASSERT_TRUE(holder.Started());
  ASSERT_EQ(WaitForSingleObject(ready.get(), kPatience), WAIT_OBJECT_0);
  {
    // The scope closes this handle before the kill, and the view is unmapped by hand, which leaves
    // the peer as the last holder.
    Handle whileAlive(OpenFileMapping("Local\\left"));
    ASSERT_TRUE(whileAlive);
    auto* text = static_cast<char*>(MapViewOfFile(whileAlive.get()));
    EXPECT_STREQ(text, "left behind");
    UnmapViewOfFile(text);
  }
  holder.Kill();

  Handle fresh(CreateFileMapping(4096, "Local\\left"));
  ASSERT_TRUE(fresh);
  // Success instead of ERROR_ALREADY_EXISTS, together with the zero first byte, shows a new
  // mapping rather than the dead peer's text.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* text = static_cast<char*>(MapViewOfFile(fresh.get()));
  EXPECT_EQ(text[0], 0);
  UnmapViewOfFile(text);
}

}  // namespace
