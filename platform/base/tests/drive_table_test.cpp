/*
 * Checks how drive letters and network shares are found, stored and shared between processes.
 * ParseMountInfo reads the mount list, ClassifyMedia turns it and a /sys-like tree into media, and
 * AssignMediaLetters gives those media letters; these are tested on plain data. The fixture tests
 * then work on the stored table, the file "drives" in MachineStateDir: they declare drives,
 * replace the file directly, or let a child process read and change it, and look at the result
 * through FindDrive and ToPosixPath. Changes are made under the lock file drives.lock, whose
 * ownership and bounded wait come last.
 */
#include "platform/base/drive_table.h"

#include "platform/base/last_error.h"
#include "platform/base/mounted_media.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "virtual_drives.h"

#include <hgtest/test_root.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(MountInfo, ParsesFieldsEscapesAndOptionalTags) {
  const std::vector<MountRecord> mounts =
      ParseMountInfo(hgtest::ReadFile(hgtest::DataPath("mountinfo.txt")));
  ASSERT_EQ(mounts.size(), 8u);  // the two malformed lines are left out
  // The kernel writes a space in a mount point as \040, so this name also shows that escapes are
  // decoded.
  EXPECT_EQ(mounts[2].mountPoint, "/media/ann/MY STICK");
  EXPECT_EQ(mounts[2].major, 8u);
  EXPECT_EQ(mounts[2].minor, 17u);
  EXPECT_EQ(mounts[2].fsType, "vfat");
  // The folder inside the file system that is mounted here, as with a bind mount; it is "/" when
  // the whole file system is.
  EXPECT_EQ(mounts[3].rootInFileSystem, "/sub");
  EXPECT_EQ(mounts[4].fsType, "exfat");  // "master:2" is one more optional tag
  EXPECT_EQ(mounts[6].source, "nas:/export/backup");
}

// A device tree like /sys: an internal SATA disk, a removable USB stick, a USB hard disk, an
// optical drive with a disc and one without.
std::string MakeDeviceTree() {
  const fs::path sys = hgtest::MakeTempDir("sys");
  // Builds one device: its folder, the "partition" file that marks a partition, and the link from
  // dev/block under its major:minor number. The folder's path carries the bus, "usb2" or "ata1",
  // and a partition lies inside its disk's folder.
  const auto device = [&](const std::string& numbers, const std::string& folder, bool partition) {
    fs::create_directories(sys / "devices" / folder);
    if (partition) hgtest::WriteFile((sys / "devices" / folder / "partition").string(), "1\n");
    fs::create_directories(sys / "dev" / "block");
    fs::create_symlink(sys / "devices" / folder, sys / "dev" / "block" / numbers);
  };
  // The removable flag belongs to the whole disk and lies under block/, so a partition such as
  // sdb1 has to be traced to sdb to find it.
  const auto disk = [&](const std::string& name, const std::string& removable) {
    hgtest::WriteFile((sys / "block" / name / "removable").string(), removable + "\n");
  };
  // These numbers have to match the major:minor fields of mountinfo.txt: 8:17 there leads to sdb1
  // here, and so to a removable disk on USB.
  device("8:1", "pci0/ata1/host0/block/sda/sda1", true);
  device("8:17", "pci0/usb2/2-1/host6/block/sdb/sdb1", true);
  device("8:33", "pci0/usb2/2-2/host7/block/sdc/sdc1", true);
  device("11:0", "pci0/ata2/host1/block/sr0", false);
  device("11:1", "pci0/usb2/2-3/host8/block/sr1", false);
  disk("sda", "0");
  disk("sdb", "1");
  disk("sdc", "0");
  disk("sr0", "1");
  disk("sr1", "1");
  // An optical drive states its own number, so it can be found without a mount; sr1 is listed that
  // way although it holds no disc.
  hgtest::WriteFile((sys / "block/sr0/dev").string(), "11:0\n");
  hgtest::WriteFile((sys / "block/sr1/dev").string(), "11:1\n");
  return sys.string();
}

TEST(MountedMedia, ClassifiesRemovableOpticalUsbAndNetworkMounts) {
  const std::vector<MountedMedium> media = ClassifyMedia(
      ParseMountInfo(hgtest::ReadFile(hgtest::DataPath("mountinfo.txt"))), MakeDeviceTree());
  // The internal disk is left out. The USB hard disk is DRIVE_FIXED because its removable flag is
  // 0, yet its bus is still USB. A share takes the last folder of an NFS export, so
  // nas:/export/backup gives \\nas\backup, but the first folder of an SMB path, so
  // //fs1/Public/docs gives \\fs1\Public.
  const struct {
    std::string key, root;
    UINT type;
    DWORD bus;
    std::string label, share;
  } expected[] = {
      {"mnt:/media/ann/MY STICK", "/media/ann/MY STICK", DRIVE_REMOVABLE, BusTypeUsb, "MY STICK", ""},
      {"mnt:/media/ann/Passport", "/media/ann/Passport", DRIVE_FIXED, BusTypeUsb, "Passport", ""},
      {"dev:sr0", "/media/ann/DISC_2024", DRIVE_CDROM, BusTypeSata, "DISC_2024", ""},
      {"net:nas:/export/backup", "/mnt/nas", DRIVE_REMOTE, BusTypeUnknown, "nas", "\\\\nas\\backup"},
      {"net://fs1/Public/docs", "/mnt/pub", DRIVE_REMOTE, BusTypeUnknown, "pub", "\\\\fs1\\Public"},
      {"dev:sr1", "", DRIVE_CDROM, BusTypeUsb, "", ""},
  };
  // Stops the test on a different count, since the loop uses the same index for both lists.
  ASSERT_EQ(media.size(), std::size(expected));
  for (std::size_t i = 0; i < media.size(); ++i) {
    EXPECT_EQ(media[i].key, expected[i].key);
    EXPECT_EQ(media[i].root, expected[i].root) << expected[i].key;
    EXPECT_EQ(media[i].type, expected[i].type) << expected[i].key;
    EXPECT_EQ(media[i].bus, expected[i].bus) << expected[i].key;
    EXPECT_EQ(media[i].label, expected[i].label) << expected[i].key;
    EXPECT_EQ(media[i].share, expected[i].share) << expected[i].key;
  }
}

TEST(MediaLetters, StayWithTheirMediumWhileItIsAway) {
  const MountedMedium stick{.key = "mnt:/media/ann/STICK", .root = "/media/ann/STICK", .type = DRIVE_REMOVABLE};
  const MountedMedium disc{.key = "dev:sr0", .root = "/media/ann/DISC", .type = DRIVE_CDROM};
  const MountedMedium other{.key = "mnt:/media/ann/OTHER", .root = "/media/ann/OTHER", .type = DRIVE_REMOVABLE};
  // C and E are taken from the start, so the first two media can only get D and F.
  std::vector<DriveEntry> table{{.letter = 'C', .root = "/"},
                                 {.letter = 'E', .root = "/tmp/e", .isVirtual = true}};
  // Gives the letter of a medium, with "-away" added when its entry is kept but the medium is not
  // there, or "none" when it has no entry.
  const auto letterOf = [&](const std::string& key) {
    for (const DriveEntry& entry : table)
      if (entry.mediumKey == key) return std::string{entry.letter} + (entry.present ? "" : "-away");
    return std::string("none");
  };

  EXPECT_TRUE(AssignMediaLetters(table, {stick, disc}));
  EXPECT_EQ(letterOf(stick.key), "D");
  EXPECT_EQ(letterOf(disc.key), "F");
  // The result tells whether the table changed; the same media a second time change nothing.
  EXPECT_FALSE(AssignMediaLetters(table, {stick, disc}));

  // The stick is gone but its entry keeps D, so the new medium has to take G, the next letter
  // after C, D, E and F.
  EXPECT_TRUE(AssignMediaLetters(table, {disc, other}));
  EXPECT_EQ(letterOf(stick.key), "D-away");
  EXPECT_EQ(letterOf(other.key), "G");

  // The stick is recognised by its key and gets D back, though another medium came in between.
  EXPECT_TRUE(AssignMediaLetters(table, {stick, disc, other}));
  EXPECT_EQ(letterOf(stick.key), "D");
  EXPECT_EQ(letterOf(disc.key), "F");
}

class DriveTableTest : public VirtualDrivesTest {};

TEST_F(DriveTableTest, VirtualDriveIsStoredWithItsFigures) {
  const std::string folder = hgtest::MakeTempDir("usb");
  const VirtualDrive usb{.folder = folder, .type = DRIVE_REMOVABLE, .label = "BACKUP 001",
                         .serial = 0x1A2B3C4D, .freeBytes = 10u << 20};
  // No letter is asked for, so the table picks one; C is not available and D is the first after
  // it.
  ASSERT_EQ(DeclareVirtualDrive(usb), 'D');

  const std::string stored = hgtest::ReadFile(MachineStateDir() + "/drives");
  // A line holds the letter and tab-separated fields. The root is stored in canonical form, so the
  // expected text has to be made canonical too.
  EXPECT_NE(stored.find("D:\ttype=removable\troot=" + fs::canonical(folder).string()), std::string::npos)
      << stored;
  // Looked up in lower case to show that the case of the letter does not matter.
  const std::optional<DriveEntry> entry = FindDrive('d');
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->label, "BACKUP 001");
  EXPECT_EQ(entry->serial, 0x1A2B3C4Du);
  EXPECT_EQ(entry->freeBytes, 10u << 20);
  // The declaration names no bus; a removable drive comes back as a USB one.
  EXPECT_EQ(entry->bus, BusTypeUsb);
  EXPECT_TRUE(entry->isVirtual);

  EXPECT_TRUE(RemoveVirtualDrive('D'));
  EXPECT_FALSE(FindDrive('D'));
  EXPECT_FALSE(RemoveVirtualDrive('D'));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST_F(DriveTableTest, RefusesBadDeclarations) {
  const std::string folder = hgtest::MakeTempDir("d");
  ASSERT_EQ(DeclareVirtualDrive({.folder = folder}, 'G'), 'G');
  const struct {
    std::string folder;
    char letter;
    DWORD error;
  } cases[] = {
      {folder + "/missing", 'H', ERROR_PATH_NOT_FOUND},
      {folder, 'G', ERROR_ALREADY_EXISTS},
      {folder, 'C', ERROR_INVALID_DRIVE},
      {folder, '1', ERROR_INVALID_DRIVE},
  };
  for (const auto& c : cases) {
    // A refused declaration returns 0 instead of a letter, and the reason is in the last error.
    EXPECT_EQ(DeclareVirtualDrive({.folder = c.folder}, c.letter), 0) << c.letter;
    EXPECT_EQ(GetLastError(), c.error) << c.letter;
  }
  EXPECT_TRUE(DeclareVirtualShare("\\\\srv\\data", {.folder = folder}));
  // Slashes for backslashes, other case and a trailing slash still name the share declared just
  // before.
  EXPECT_FALSE(DeclareVirtualShare("//SRV/Data/", {.folder = folder}));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A server name without a share name is not a complete share path.
  EXPECT_FALSE(DeclareVirtualShare("\\\\srv", {.folder = folder}));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

// Another process changing the table (here: its file replaced behind this process's back) is
// seen at the next look; lines that cannot be read are left out, the others stay usable.
TEST_F(DriveTableTest, OpticalDriveMayBeDeclaredWithoutADisc) {
  ASSERT_EQ(DeclareVirtualDrive({.type = DRIVE_CDROM}, 'R'), 'R');
  const std::optional<DriveEntry> drive = FindDrive('R');
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->type, DRIVE_CDROM);
  // The letter is known but has no folder behind it, so the path is empty and the error is
  // ERROR_NOT_READY.
  EXPECT_EQ(ToPosixPath("R:\\x"), "");
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  // Other drives still need their folder.
  EXPECT_EQ(DeclareVirtualDrive({.type = DRIVE_REMOVABLE}, 'S'), 0);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Another process replaces, rewrites and removes the stored table; each change is seen by the
// next conversion.
void ExpectChangesOfTheStoredTableFollowed() {
  const std::string folder = fs::canonical(hgtest::MakeTempDir("w")).string();
  // Looks once before the table is written, so the process already holds an answer that the new
  // file must overrule.
  ASSERT_EQ(ToPosixPath("W:\\x"), "");
  // Written under another name and then renamed over "drives", so that a reader never sees half a
  // table. Of these lines only W and X are usable: V has a type that is not known, and X is an
  // optical drive with an empty root.
  hgtest::WriteFile(MachineStateDir() + "/drives.new",
                    "# written elsewhere\n"
                    "W:\ttype=fixed\troot=" + folder + "\tvirtual=1\n"
                    "not a drive line\n"
                    "V:\ttype=floppy\troot=/\n"
                    "X:\ttype=cdrom\troot=\tmedium=dev:sr0\n");
  fs::rename(MachineStateDir() + "/drives.new", MachineStateDir() + "/drives");

  EXPECT_EQ(ToPosixPath("W:\\x"), folder + "/x");
  EXPECT_FALSE(FindDrive('V'));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ToPosixPath("X:\\setup.exe"), "");
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);  // an optical drive without a disc

  // Rewritten in place, then removed: both are seen by the next conversion.
  hgtest::WriteFile(MachineStateDir() + "/drives", "Y:\ttype=fixed\troot=" + folder + "\tvirtual=1\n");
  // The rewritten table holds only Y, so W must be gone and not linger from the earlier one.
  EXPECT_EQ(ToPosixPath("W:\\x"), "");
  EXPECT_EQ(ToPosixPath("Y:\\x"), folder + "/x");
  fs::remove(MachineStateDir() + "/drives");
  EXPECT_EQ(ToPosixPath("Y:\\x"), "");
}

TEST_F(DriveTableTest, FollowsChangesOfTheStoredTable) { ExpectChangesOfTheStoredTableFollowed(); }

// A process that converts many paths stops asking the file system on each and relies on a kernel
// watch of the table's folder: changes must be seen all the same.
TEST_F(DriveTableTest, FollowsChangesOfTheStoredTableAfterManyConversions) {
  // W is unknown throughout, so whatever is remembered from these looks has to be given up once
  // the table appears.
  for (int look = 0; look < 5000; ++look) ASSERT_EQ(ToPosixPath("W:\\x"), "");
  ExpectChangesOfTheStoredTableFollowed();
}

// What the probe printed, errors too; one that hangs is ended after a minute.
std::string RunProbe(const std::string& arguments) {
  // The arguments go through the shell, so callers put single quotes around paths to keep spaces
  // and backslashes as they are.
  const std::string command = "timeout 60 " + hgtest::BinPath("hg_drive_probe") + " " + arguments + " 2>&1";
  // pclose waits for the probe to end, so any change it made to the table is finished when this
  // function returns.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  // Only the last line end is taken off: one line of output compares directly, and line ends
  // inside longer output stay.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(DriveTableTest, ChildProcessesShareTheTable) {
  const std::string mine = fs::canonical(hgtest::MakeTempDir("mine")).string();
  const std::string theirs = fs::canonical(hgtest::MakeTempDir("theirs")).string();
  ASSERT_EQ(DeclareVirtualDrive({.folder = mine, .type = DRIVE_REMOVABLE}, 'K'), 'K');

  // The child gets nothing but the path, so it must have read the drive from the stored table.
  EXPECT_EQ(RunProbe("map 'K:\\a\\b.zip'"), mine + "/a/b.zip");
  ASSERT_EQ(RunProbe("declare '" + theirs + "' L"), "L");
  // Now the other way round: the child declares the drive and this process has to notice. The
  // label "CHILD" is the probe's own, as no label is passed to it.
  const std::optional<DriveEntry> declared = FindDrive('L');
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->label, "CHILD");
  EXPECT_EQ(ToPosixPath("L:\\x"), theirs + "/x");
}

// The table's lock is its writer's alone: one an older version left open to all, which anyone
// could hold through a read-only open, is replaced; a holder of the lock is waited for a while
// only, said as it waits, and the change is then not stored.
TEST_F(DriveTableTest, ItsLockIsTheWritersAloneAndAWaitForItIsBounded) {
  const std::string lock = MachineStateDir() + "/drives.lock";
  const std::string folder = fs::canonical(hgtest::MakeTempDir("locked")).string();
  fs::create_directories(MachineStateDir());
  // Any lock file already there is removed, so that the open below creates a new one.
  std::remove(lock.c_str());
  const int older = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(older, 0);
  // The umask may have narrowed the mode given to open, and the test needs a lock that is really
  // open to all.
  ASSERT_EQ(fchmod(older, 0644), 0);
  ASSERT_EQ(flock(older, LOCK_EX | LOCK_NB), 0);
  // The old file is still locked here, so the probe can succeed only by putting a new lock file in
  // its place.
  EXPECT_EQ(RunProbe("declare '" + folder + "' M"), "M");
  close(older);
  struct stat info {};
  // Looks at the path, not at the old descriptor, and so at the file the probe created.
  ASSERT_EQ(stat(lock.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, geteuid());

  // Takes the lock on the new file, which the probe has no reason to replace, so it has to wait.
  const int holder = open(lock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  // The probe must give up by itself within RunProbe's 60 seconds; if it were ended from outside,
  // the closing "-" would be missing.
  const std::string printed = RunProbe("declare '" + folder + "' N");
  close(holder);
  EXPECT_NE(printed.find("Waiting for the drive table's lock " + lock + ", which another process holds"),
            std::string::npos)
      << printed;
  // The "-" stands where the letter would be when the drive was not declared. RunProbe has already
  // taken off the line end after it.
  EXPECT_TRUE(printed.ends_with("\n-")) << printed;
  EXPECT_FALSE(FindDrive('N'));
}

}  // namespace
}  // namespace platform
