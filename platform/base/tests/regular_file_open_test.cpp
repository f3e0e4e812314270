// The open of user-controlled paths: regular files open and block as usual; a pipe with or
// without a writer, a socket, a device and a folder are refused at once with an error callers
// branch on, and a stream on a pipe is refused the same way.
#include "platform/base/regular_file_open.h"

#include "platform/base/last_error.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

TEST(RegularFileOpen, RegularFilesOpenAndEverythingElseIsRefusedWithoutBlocking) {
  const std::string dir = hgtest::MakeTempDir("regular");
  hgtest::WriteFile(dir + "/plain.txt", "text");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir + "/socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct stat status{};
  const int fd = OpenRegularFile(dir + "/plain.txt", O_RDONLY, 0, &status);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(status.st_size, 4);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // blocking again, as any file
  close(fd);

  struct Case {
    std::string path;
    int flags;
    DWORD error;
    int errnoValue;
  };
  const Case cases[] = {
      {dir + "/pipe", O_RDONLY, ERROR_ACCESS_DENIED, EINVAL},
      {dir + "/pipe", O_WRONLY, ERROR_ACCESS_DENIED, EINVAL},  // no reader: would block too
      {dir + "/pipe", O_RDWR, ERROR_ACCESS_DENIED, EINVAL},
      {socketPath, O_RDONLY, ERROR_ACCESS_DENIED, EINVAL},
      {"/dev/zero", O_RDONLY, ERROR_ACCESS_DENIED, EINVAL},
      {dir, O_RDONLY, ERROR_ACCESS_DENIED, EISDIR},
      {dir + "/missing.txt", O_RDONLY, ERROR_FILE_NOT_FOUND, ENOENT},
      {dir + "/missing/x.txt", O_RDONLY, ERROR_PATH_NOT_FOUND, ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(OpenRegularFile(c.path, c.flags), -1) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    EXPECT_EQ(errno, c.errnoValue) << c.path;
  }
  close(listener);

  EXPECT_EQ(OpenRegularFileStream(dir + "/plain.txt").rdbuf()->sgetc(), 't');
  EXPECT_FALSE(OpenRegularFileStream(dir + "/pipe").is_open());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace platform
