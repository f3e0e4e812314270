/*
 * Turns the Linux mount table into records and picks out the media a user would see as drives:
 * network shares, optical drives, removable disks and USB disks. ParseMountInfo makes the records
 * from text, and ClassifyMedia follows each local record's device number into the device tree
 * under sysRoot to find its disk and bus. MountHolding instead reads the process's own table on
 * each call and finds the mount a path lies on. Both the table text and the device tree root are
 * parameters of the parsing and classifying functions, and no results are kept between calls.
 */
#include "platform/base/mounted_media.h"

#include "platform/base/drive_table.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Compared with the whole type field. A type not listed here is treated as a local device and is
// left out when it has no block device folder.
const std::set<std::string, std::less<>> kNetworkFileSystems = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "davfs", "fuse.sshfs"};

// The mount table writes blanks and similar characters in names as a backslash and three octal
// digits: \040 is 0*64 + 4*8 + 0 = 32, a space. A backslash not followed by three octal digits is
// kept as it is.
std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The fields are views into the line, so they are valid only as long as its text. Runs of spaces
// count as one separator.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t end = line.find(' ', start);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    if (stop > start) fields.push_back(line.substr(start, stop - start));
    start = stop + 1;
  }
  return fields;
}

// Reads the first line without its newline, so the result can be compared directly with a value
// such as "1". A file that cannot be opened gives "".
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

// The folder of a block device in the device tree, e.g. ".../usb1/1-2/.../block/sdb/sdb1".
std::string DeviceFolder(unsigned major, unsigned minor, const std::string& sysRoot) {
  std::error_code error;
  const fs::path link =
      fs::path(sysRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  // The entry named major:minor is a link; resolving it gives the real path, whose parent folders
  // show the bus. File systems without a block device, such as proc, have no entry and end up as
  // "".
  const fs::path folder = fs::canonical(link, error);
  return error ? std::string() : folder.string();
}

// The whole disk a partition belongs to ("sdb" for "sdb1").
std::string DiskName(const std::string& deviceFolder) {
  std::error_code error;
  fs::path folder(deviceFolder);
  // A partition's folder holds a file named "partition" and lies inside its disk's folder, so one
  // step up reaches the disk. For a whole disk the folder is already the right one.
  if (fs::exists(folder / "partition", error)) folder = folder.parent_path();
  return folder.filename().string();
}

// Trailing slashes are ignored, so "/media/usb/" gives "usb"; the root "/" gives "".
std::string LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Desktop mounters name the mount point after the volume label.
std::string LabelFromMountPoint(const std::string& mountPoint) {
  if (mountPoint.starts_with("/media/") || mountPoint.starts_with("/run/media/"))
    return LastComponent(mountPoint);
  return {};
}

// "//server/share/x" -> "\\server\share"; "server:/export/home" -> "\\server\home".
std::string ShareOfNetworkSource(const std::string& source) {
  std::string server;
  std::string share;
  if (source.starts_with("//")) {
    const std::size_t slash = source.find('/', 2);
    server = source.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (slash != std::string::npos) {
      const std::size_t next = source.find('/', slash + 1);
      share = source.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    }
  } else if (const std::size_t colon = source.find(':'); colon != std::string::npos) {
    server = source.substr(0, colon);
    // Sources such as "user@host:/dir" carry a login name that is not part of the server's name.
    if (const std::size_t at = server.rfind('@'); at != std::string::npos) server.erase(0, at + 1);
    share = LastComponent(source.substr(colon + 1));
    // A source that exports the server's top folder, as "server:/" does, has no last component to
    // name the share after.
    if (share == "/" || share.empty()) share = "root";
  }
  if (server.empty() || share.empty()) return {};
  return "\\\\" + server + "\\" + share;
}

// An unreadable table gives empty text and so no records.
std::vector<MountRecord> ReadOwnMounts() {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

}  // namespace

// Records keep the order of the lines, which MountHolding needs to tell which of several stacked
// mounts is on top. Lines that do not fit the layout are skipped without an error.
std::vector<MountRecord> ParseMountInfo(std::string_view text) {
  std::vector<MountRecord> mounts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
    start = end + 1;
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // The number of optional fields varies, so the type and source are found by the "-" after
    // them. A line without it leaves dash at the end and fails this test.
    if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
    MountRecord mount;
    const std::string device(fields[2]);
    if (std::sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
    // Escapes are decoded only after the line is split; decoded earlier, a space in a folder name
    // would look like a field separator.
    mount.rootInFileSystem = DecodeOctalEscapes(fields[3]);
    mount.mountPoint = DecodeOctalEscapes(fields[4]);
    mount.fsType = DecodeOctalEscapes(fields[dash + 1]);
    mount.source = DecodeOctalEscapes(fields[dash + 2]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// Looks for bus names in the resolved device path. The first match wins, so a device reached
// through USB counts as USB whatever else its path contains.
DWORD BusTypeOfDevice(unsigned major, unsigned minor, const std::string& sysRoot) {
  const std::string folder = DeviceFolder(major, minor, sysRoot);
  if (folder.empty()) return BusTypeUnknown;
  if (folder.find("/usb") != std::string::npos) return BusTypeUsb;
  if (folder.find("/nvme") != std::string::npos) return BusTypeNvme;
  if (folder.find("/mmc") != std::string::npos) return BusTypeSd;
  if (folder.find("/virtio") != std::string::npos) return BusTypeVirtual;
  if (folder.find("/ata") != std::string::npos) return BusTypeSata;
  return BusTypeUnknown;
}

std::vector<MountedMedium> ClassifyMedia(const std::vector<MountRecord>& mounts,
                                         const std::string& sysRoot) {
  std::vector<MountedMedium> media;
  std::set<std::string> keys;
  // The first medium with a key stays and later ones are dropped, so the order in which media are
  // added matters.
  const auto add = [&](MountedMedium medium) {
    if (keys.insert(medium.key).second) media.push_back(std::move(medium));
  };
  for (const MountRecord& mount : mounts) {
    // A bind mount of a sub-folder repeats a medium that is already listed by its own mount.
    if (mount.rootInFileSystem != "/") continue;
    // Network mounts are handled before the device lookup, since they have no block device and
    // would be left out there.
    if (kNetworkFileSystems.contains(mount.fsType)) {
      const std::string share = ShareOfNetworkSource(mount.source);
      add({"net:" + mount.source, mount.mountPoint, DRIVE_REMOTE, BusTypeUnknown,
           LastComponent(mount.mountPoint), share});
      continue;
    }
    const std::string folder = DeviceFolder(mount.major, mount.minor, sysRoot);
    if (folder.empty()) continue;
    const std::string disk = DiskName(folder);
    const DWORD bus = BusTypeOfDevice(mount.major, mount.minor, sysRoot);
    const std::string label = LabelFromMountPoint(mount.mountPoint);
    // Optical drives are tested first because they report themselves as removable too. Their key
    // is the device rather than the mount point, so the search for empty drives below meets the
    // same key.
    if (disk.starts_with("sr")) {
      add({"dev:" + disk, mount.mountPoint, DRIVE_CDROM, bus, label, {}});
    } else if (ReadSmallFile(sysRoot + "/block/" + disk + "/removable") == "1") {
      add({"mnt:" + mount.mountPoint, mount.mountPoint, DRIVE_REMOVABLE, bus, label, {}});
    } else if (bus == BusTypeUsb) {
      add({"mnt:" + mount.mountPoint, mount.mountPoint, DRIVE_FIXED, bus, label, {}});
    }
  }
  // An optical drive is a drive even while it holds no disc.
  std::error_code error;
  // With the error argument, a missing block folder gives an empty range instead of an exception.
  for (const auto& entry : fs::directory_iterator(sysRoot + "/block", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("sr")) continue;
    std::istringstream numbers(ReadSmallFile(entry.path().string() + "/dev"));
    unsigned major = 0, minor = 0;
    char colon = 0;
    numbers >> major >> colon >> minor;
    // A drive whose disc was listed above has the same key and is not added again; the rest get an
    // empty mount point.
    add({"dev:" + name, {}, DRIVE_CDROM, BusTypeOfDevice(major, minor, sysRoot), {}, {}});
  }
  return media;
}

// The longest mount point that contains the path wins. Paths are compared as text, without
// resolving links or "..".
std::optional<MountRecord> MountHolding(const std::string& posixPath) {
  std::optional<MountRecord> best;
  for (MountRecord& mount : ReadOwnMounts()) {
    const std::string& point = mount.mountPoint;
    // The character after the prefix must be a slash, or "/mnt/usb" would claim "/mnt/usb2/file".
    // The root needs its own test because its name already ends in the slash.
    const bool holds = point == "/" || posixPath == point ||
                       (posixPath.starts_with(point) && posixPath[point.size()] == '/');
    // Later lines of equal length are mounts stacked on top, which hide the earlier ones.
    if (holds && (!best || point.size() >= best->mountPoint.size())) best = std::move(mount);
  }
  return best;
}

}  // namespace platform
