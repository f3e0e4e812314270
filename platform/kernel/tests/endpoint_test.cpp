#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "peer_process.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"

using namespace platform;
using kerneltest::kPatience;
using kerneltest::Peer;

namespace {

using Handle = std::unique_ptr<KernelObject, HandleCloser>;

COPYDATASTRUCT Record(std::uintptr_t dwData, const std::string& bytes) {
  COPYDATASTRUCT data;
  data.dwData = dwData;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.empty() ? nullptr : bytes.data();
  return data;
}

TEST(Endpoint, RoundTripBetweenProcessesReturnsTheReceiversResult) {
  Handle ready(kerneltest::ReadyEvent("Local\\endpoint-ready"));
  Peer receiver({"endpoint", "Harrowgleam9", "Local\\endpoint-ready"});
  ASSERT_TRUE(receiver.Started());
  ASSERT_EQ(WaitForSingleObject(ready.get(), kPatience), WAIT_OBJECT_0);

  const HWND window = FindWindow("Harrowgleam9");
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(IsEndpointWindow(window));
  EXPECT_EQ(FindWindow("HARROWGLEAM9"), window);  // class names ignore letter case

  // The receiver answers dwData * 1000000 + byte count * 100 + NULs among the bytes: the count
  // is exact, with NULs inside and none added at the end.
  const std::string withNuls("/B \0\"C:\\x.hgs\"\0", 15);
  EXPECT_EQ(SendCopyData(window, 7, Record(3, withNuls)), 3 * 1000000 + 15 * 100 + 2);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(SendCopyData(window, 7, Record(0, "")), 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const std::string large(200000, 'x');
  EXPECT_EQ(SendCopyData(window, 7, Record(1, large)), 1000000 + 200000LL * 100);

  EXPECT_EQ(SendCopyData(window, 7, Record(99, "")), 1);
  EXPECT_EQ(receiver.ExitCode(), 0);
  EXPECT_EQ(FindWindow("Harrowgleam9"), 0u);
  EXPECT_EQ(SendCopyData(window, 7, Record(3, "late")), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Endpoint, OneOwnerPerClassAndHandlerOffTheCallersThread) {
  std::thread::id handlerThread;
  auto endpoint = Endpoint::Open("HGMScheduler9", [&](WPARAM sender, const COPYDATASTRUCT& data) {
    handlerThread = std::this_thread::get_id();
    return static_cast<LRESULT>(sender + data.cbData);
  });
  ASSERT_TRUE(endpoint);
  const auto unused = [](WPARAM, const COPYDATASTRUCT&) { return LRESULT{0}; };
  EXPECT_FALSE(Endpoint::Open("hgmscheduler9", unused));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

  const HWND window = FindWindow("HGMScheduler9");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SendCopyData(window, 40, Record(0, "/Tray")), 45);
  EXPECT_NE(handlerThread, std::this_thread::get_id());

  COPYDATASTRUCT countedWithoutData;
  countedWithoutData.cbData = 4;
  EXPECT_EQ(SendCopyData(window, 0, countedWithoutData), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendCopyData(12345, 0, Record(0, "x")), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(IsEndpointWindow(12345));

  endpoint.reset();
  EXPECT_EQ(FindWindow("HGMScheduler9"), 0u);
}

// Another user reaches a class of the user's session not at all, and the machine-wide class only
// when it is opened for every local user, whose handler then learns who asks.
TEST(Endpoint, OtherUsersReachOnlyAMachineClassOpenToThemWhichNamesThem) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the sending process as user nobody";
  }
  // The stranger must get through the state root to its own runtime folder and the machine's.
  std::filesystem::permissions(hgtest::Root(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  std::atomic<int> handled{0};
  std::atomic<uid_t> sender{0};
  const auto handler = [&](WPARAM, const COPYDATASTRUCT& data) {
    ++handled;
    sender = data.senderUserId;
    return LRESULT{7};
  };
  auto machine = Endpoint::Open("HGMScheduler9S", handler, EndpointAccess::kEveryLocalUser);
  ASSERT_TRUE(machine);
  struct stat socket {};
  ASSERT_EQ(stat((MachineRuntimeDir() + "/hgmscheduler9s.sock").c_str(), &socket), 0);
  EXPECT_EQ(socket.st_mode & 0777, 0666u);
  {
    Peer stranger({"send-as-nobody", "HGMScheduler9S", "7"});
    ASSERT_TRUE(stranger.Started());
    EXPECT_EQ(stranger.ExitCode(), 0) << "3: could not become nobody, 4: not found, 1: not answered";
  }
  EXPECT_EQ(handled.load(), 1);
  EXPECT_EQ(sender.load(), 65534u);

  // Kept to its own user and root, the same class is out of the stranger's reach (its socket is
  // the owner's alone), as is a class of the user's session.
  machine.reset();
  machine = Endpoint::Open("HGMScheduler9S", handler);
  ASSERT_TRUE(machine);
  auto session = Endpoint::Open("Harrowgleam9", handler);
  ASSERT_TRUE(session);
  for (const auto& [className, expect] : {std::pair{"HGMScheduler9S", "absent"}, std::pair{"Harrowgleam9", "absent"}}) {
    Peer stranger({"send-as-nobody", className, expect});
    ASSERT_TRUE(stranger.Started());
    EXPECT_EQ(stranger.ExitCode(), 0) << className << " 3: could not become nobody, 1: reached";
  }
  EXPECT_EQ(handled.load(), 1);
}

// Connections that say nothing, or half a request, hold no other request up, and each is dropped
// once its short time is over.
TEST(Endpoint, IdleConnectionsHoldNoRequestUpAndAreDropped) {
  auto endpoint = Endpoint::Open("Harrowgleam9", [](WPARAM, const COPYDATASTRUCT& data) {
    return static_cast<LRESULT>(data.cbData);
  });
  ASSERT_TRUE(endpoint);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = SessionRuntimeDir() + "/harrowgleam9.sock";
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) {
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (i % 2 == 1) {
      EXPECT_EQ(send(connection, "HGCD", 4, MSG_NOSIGNAL), 4);
    }
    idle.push_back(connection);
  }

  const HWND window = FindWindow("Harrowgleam9");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SendCopyData(window, 0, Record(0, "answered"), 5000), 8);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  for (const int connection : idle) {
    pollfd ended{connection, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 30000), 1);
    char byte = 0;
    EXPECT_EQ(recv(connection, &byte, 1, 0), 0);
    close(connection);
  }
}

// A runtime folder deep enough that its socket's path does not fit an address (107 bytes).
TEST(Endpoint, ASocketPathTooLongForAnAddressIsReachedThroughItsFolder) {
  const std::string saved = StateRoot();
  const std::string deep = hgtest::MakeTempDir(std::string(110, 'd'));
  setenv("HARROWGLEAM_ROOT", deep.c_str(), 1);
  {
    auto endpoint = Endpoint::Open("Harrowgleam9", [](WPARAM, const COPYDATASTRUCT& data) {
      return static_cast<LRESULT>(data.cbData);
    });
    ASSERT_TRUE(endpoint) << GetLastError();
    EXPECT_GT((SessionRuntimeDir() + "/harrowgleam9.sock").size(), 107u);
    const HWND window = FindWindow("Harrowgleam9");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(SendCopyData(window, 0, Record(0, "twelve bytes")), 12);
  }
  setenv("HARROWGLEAM_ROOT", saved.c_str(), 1);
}

}  // namespace
