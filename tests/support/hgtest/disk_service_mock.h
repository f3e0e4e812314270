#pragma once
// An emulated disk service (python3-dbusmock) on a private system bus, for tests of code that
// formats media: the test process and its children reach it through DBUS_SYSTEM_BUS_ADDRESS,
// which the mock sets for as long as it lives. Start one per suite; the bus and the service end
// with it. Media are declared by mount point; what the service was asked is read back as lines
// "Unmount sdx", "Format sdx vfat label=BACKUP erase= interactive=True", "Mount sdx".
#include <string>
#include <vector>

namespace hgtest {

class DiskServiceMock {
 public:
  DiskServiceMock();
  ~DiskServiceMock();
  DiskServiceMock(const DiskServiceMock&) = delete;
  DiskServiceMock& operator=(const DiskServiceMock&) = delete;

  // False when the bus or the service did not start: a peer missing (see PeerMissing), or a
  // failure of the running test.
  bool Ready() const { return ready_; }
  // A medium `name` (its device is /dev/<name>) mounted at a POSIX folder.
  void AddMedium(const std::string& name, const std::string& mountPoint);
  // Refusing: every request is answered "not authorized".
  void SetRefusing(bool refusing);
  // The requests recorded since the last call, taken out of the record.
  std::vector<std::string> TakeCalls();

 private:
  bool CallMock(const std::string& method, const std::string& arguments);

  bool ready_ = false;
  int busPid_ = -1;
  int servicePid_ = -1;
  std::string folder_;
  std::string record_;
};

}  // namespace hgtest
