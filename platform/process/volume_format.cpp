/*
 * Formats the medium in a drive by asking the UDisks2 service over the system bus.
 * FormatDriveVolume first turns away drives that must not or cannot be formatted, then runs the
 * bus work on a worker thread and waits for it. That work finds the medium among the service's
 * objects, unmounts it if needed, formats it and mounts it again. Bus errors become an outcome
 * with a reason, and the outcome in turn decides the last error.
 */
#include "platform/process/volume_format.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/kernel/serving_wait.h"
#include "platform/process/gio_library.h"

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kManagerPath = "/org/freedesktop/UDisks2";
constexpr const char* kBlockInterface = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystemInterface = "org.freedesktop.UDisks2.Filesystem";
// Compared as a prefix, so it also covers longer error names that begin the same way.
constexpr std::string_view kNotAuthorized = "org.freedesktop.UDisks2.Error.NotAuthorized";
constexpr std::string_view kAuthorizationDismissed = "org.freedesktop.UDisks2.Error.NotAuthorizedDismissed";
// A full format of a large medium, or a user slow to authorize, takes as long as it takes.
constexpr int kNoTimeout = G_MAXINT;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ConnectionPtr = std::unique_ptr<GDBusConnection, ObjectUnref>;
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

VolumeFormatResult Outcome(VolumeFormatOutcome outcome, std::string reason) { return {outcome, std::move(reason)}; }

// Turns a bus error into an outcome without freeing it; the error stays the caller's.
VolumeFormatResult FromError(GError* error) {
  std::string name;
  if (g_dbus_error_is_remote_error(error)) {
    gchar* remote = g_dbus_error_get_remote_error(error);
    name = remote;
    g_free(remote);
    // Takes the "GDBus.Error:" prefix with the error name off the message, so the reason holds
    // just the service's words. The name has to be read before this.
    g_dbus_error_strip_remote_error(error);
  }
  std::string reason = error->message;
  // This must come before the prefix test below, because the dismissed name also starts with
  // kNotAuthorized and would count as a refusal.
  if (name == kAuthorizationDismissed) return Outcome(VolumeFormatOutcome::kCancelled, reason);
  if (name.starts_with(kNotAuthorized)) return Outcome(VolumeFormatOutcome::kRefused, reason);
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      name == "org.freedesktop.DBus.Error.ServiceUnknown") {
    return Outcome(VolumeFormatOutcome::kNoService, reason);
  }
  return Outcome(VolumeFormatOutcome::kFailed, reason);
}

// The options every call carries: the service may ask the desktop to authorize the user.
GVariant* Options(const VolumeFormatRequest* format = nullptr) {
  // The result is a floating reference. Callers put it straight into g_variant_new, which takes it
  // over, so nobody has to release it.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&builder, "{sv}", "auth.no_user_interaction", g_variant_new_boolean(FALSE));
  if (format != nullptr) {
    g_variant_builder_add(&builder, "{sv}", "label", g_variant_new_string(format->label.c_str()));
    // A quick format leaves the key out, while a full one asks for the medium to be overwritten
    // with zeros.
    if (!format->quick) g_variant_builder_add(&builder, "{sv}", "erase", g_variant_new_string("zero"));
  }
  return g_variant_builder_end(&builder);
}

// One call to an object of the service; the reply, or none with `failure` filled.
VariantPtr Call(GDBusConnection* bus, const char* objectPath, const char* interface, const char* method,
                GVariant* parameters, const char* replyType, VolumeFormatResult& failure) {
  GError* error = nullptr;
  // The call consumes the floating parameters and blocks until the reply arrives. A reply of a
  // type other than replyType also comes back as an error.
  GVariant* reply = g_dbus_connection_call_sync(bus, kService, objectPath, interface, method, parameters,
                                                G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kNoTimeout,
                                                nullptr, &error);
  if (reply == nullptr) {
    failure = FromError(error);
    g_error_free(error);
  }
  return VariantPtr(reply);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The service sends device and mount paths as zero-terminated byte arrays, since a path need not
// be valid UTF-8, so they cannot be read as ordinary strings.
std::string ByteString(GVariant* value) {
  const gchar* text = g_variant_get_bytestring(value);
  return text != nullptr ? text : "";
}

// The service's block object of the drive's medium and whether it is mounted.
struct Medium {
  std::string objectPath;
  bool mounted = false;
};

// A drive with a root is matched by mount point alone, with trailing slashes ignored, so
// /media/stick/ equals /media/stick. Only a drive without a root is matched by device, where the
// key "dev:sr0" stands for /dev/sr0.
bool MatchesDrive(const DriveEntry& drive, const std::string& device, const std::vector<std::string>& mountPoints) {
  if (!drive.root.empty()) {
    const std::string root = WithoutTrailingSlash(drive.root);
    for (const std::string& mountPoint : mountPoints)
      if (WithoutTrailingSlash(mountPoint) == root) return true;
    return false;
  }
  // A drive without its medium mounted is known by its device ("dev:sr0").
  constexpr std::string_view kDeviceKey = "dev:";
  return drive.mediumKey.starts_with(kDeviceKey) && device == "/dev/" + drive.mediumKey.substr(kDeviceKey.size());
}

std::optional<Medium> FindMedium(GDBusConnection* bus, const DriveEntry& drive, VolumeFormatResult& failure) {
  const VariantPtr reply = Call(bus, kManagerPath, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr,
                                "(a{oa{sa{sv}}})", failure);
  if (!reply) return std::nullopt;
  // The reply is a tuple with one member, the dictionary from object path to interfaces.
  VariantPtr objects(g_variant_get_child_value(reply.get(), 0));
  GVariantIter iter;
  g_variant_iter_init(&iter, objects.get());
  const gchar* path = nullptr;
  GVariant* interfacesValue = nullptr;
  // The path is borrowed from the dictionary and must not be freed, while each interfaces value is
  // a new reference, which the VariantPtr below releases on every pass.
  while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &path, &interfacesValue)) {
    const VariantPtr interfaces(interfacesValue);
    const VariantPtr block(g_variant_lookup_value(interfaces.get(), kBlockInterface, G_VARIANT_TYPE_VARDICT));
    // Objects without the block interface, such as the drives themselves, cannot be formatted.
    if (!block) continue;
    const VariantPtr deviceValue(g_variant_lookup_value(block.get(), "Device", G_VARIANT_TYPE_BYTESTRING));
    const std::string device = deviceValue ? ByteString(deviceValue.get()) : std::string();
    std::vector<std::string> mountPoints;
    const VariantPtr filesystem(g_variant_lookup_value(interfaces.get(), kFilesystemInterface, G_VARIANT_TYPE_VARDICT));
    if (filesystem) {
      const VariantPtr points(g_variant_lookup_value(filesystem.get(), "MountPoints", G_VARIANT_TYPE_BYTESTRING_ARRAY));
      // Points is null when the property is absent, which then counts as not mounted.
      for (gsize i = 0; points && i < g_variant_n_children(points.get()); ++i) {
        const VariantPtr point(g_variant_get_child_value(points.get(), i));
        mountPoints.push_back(ByteString(point.get()));
      }
    }
    // The first match ends the search. The borrowed path is copied into the result here, before
    // the dictionary is released.
    if (MatchesDrive(drive, device, mountPoints)) return Medium{path, !mountPoints.empty()};
  }
  failure = Outcome(VolumeFormatOutcome::kFailed, "The disk service knows no medium in this drive.");
  return std::nullopt;
}

VolumeFormatResult FormatOnSystemBus(const DriveEntry& drive, const VolumeFormatRequest& request) {
  // This has to come before the first GLib call, because the library is loaded at run time and may
  // be absent.
  if (!kGioLibrary.Loaded()) return Outcome(VolumeFormatOutcome::kNoService, std::string(kGioLibrary.FileName()) + " cannot be loaded.");
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  // A connection of our own: the process-wide one would outlive a changed bus address.
  GDBusConnection* connection =
      address == nullptr ? nullptr
                         : g_dbus_connection_new_for_address_sync(
                               address,
                               static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                               nullptr, nullptr, &error);
  // Freeing null is allowed, so this serves both the failed and the successful address lookup.
  g_free(address);
  if (connection == nullptr) {
    // Either of the two steps may have filled the error. The message is copied into the result
    // before the owner frees it.
    const ErrorPtr owned(error);
    return Outcome(VolumeFormatOutcome::kNoService, error->message);
  }
  const ConnectionPtr bus(connection);
  VolumeFormatResult result;
  const std::optional<Medium> medium = FindMedium(bus.get(), drive, result);
  if (!medium) return result;
  const char* object = medium->objectPath.c_str();
  // A mounted file system has to be released before it can be formatted. If that fails, the
  // function ends here and the medium keeps its contents.
  if (medium->mounted &&
      !Call(bus.get(), object, kFilesystemInterface, "Unmount", g_variant_new("(@a{sv})", Options()), "()", result)) {
    return result;
  }
  if (!Call(bus.get(), object, kBlockInterface, "Format",
            g_variant_new("(s@a{sv})", request.fileSystem.c_str(), Options(&request)), "()", result)) {
    return result;
  }
  // The new file system is mounted again so the drive answers; when that fails the medium is
  // still formatted, and the drive answers once the desktop mounts it.
  Call(bus.get(), object, kFilesystemInterface, "Mount", g_variant_new("(@a{sv})", Options()), "(s)", result);
  // Built afresh, because a failed Mount has written its own error into result.
  return Outcome(VolumeFormatOutcome::kFormatted, {});
}

// The switch has no default, so a compiler can point out an outcome added later without a case.
DWORD ErrorOf(VolumeFormatOutcome outcome) {
  switch (outcome) {
    case VolumeFormatOutcome::kFormatted: return ERROR_SUCCESS;
    case VolumeFormatOutcome::kCancelled: return ERROR_CANCELLED;
    case VolumeFormatOutcome::kRefused: return ERROR_ACCESS_DENIED;
    case VolumeFormatOutcome::kNoService: return ERROR_SERVICE_NOT_ACTIVE;
    case VolumeFormatOutcome::kFailed: break;
  }
  return ERROR_GEN_FAILURE;
}

}  // namespace

// The checks run from the cheapest to the most specific, and each sets its own last error and
// returns before the service is asked anything. The type check comes before the medium check, so a
// fixed disk is refused whatever it holds.
VolumeFormatResult FormatDriveVolume(char letter, const VolumeFormatRequest& request) {
  const std::optional<DriveEntry> drive = FindDrive(letter);
  if (!drive || !drive->present) {
    SetLastError(ERROR_INVALID_DRIVE);
    return Outcome(VolumeFormatOutcome::kFailed, "There is no such drive.");
  }
  if (drive->type != DRIVE_REMOVABLE && drive->type != DRIVE_CDROM) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return Outcome(VolumeFormatOutcome::kRefused, "Only removable media and discs can be formatted.");
  }
  // Without a root or a "dev:" key, MatchesDrive would have nothing to compare and could never
  // find the medium.
  if (drive->root.empty() && !drive->mediumKey.starts_with("dev:")) {
    SetLastError(ERROR_NOT_READY);
    return Outcome(VolumeFormatOutcome::kFailed, "The drive holds no medium.");
  }
  // Under a test root the bus address must be set explicitly, otherwise the lookup would fall back
  // to the machine's own system bus and its real disks.
  if (IsUnderTestRoot() && std::getenv("DBUS_SYSTEM_BUS_ADDRESS") == nullptr) {
    SetLastError(ERROR_SERVICE_NOT_ACTIVE);
    return Outcome(VolumeFormatOutcome::kNoService, "No private system bus is set for this test root.");
  }
  VolumeFormatResult result;
  WaitSignal done;
  // The bus calls block without a time limit, so they run on a thread of their own while the
  // caller waits in WaitServing. The lambda holds references to this function's locals, so the
  // thread must be joined before the function returns.
  std::thread worker([&] {
    result = FormatOnSystemBus(*drive, request);
    done.Set();
  });
  WaitServing(done, INFINITE);
  worker.join();
  // Set on the calling thread once the worker has ended; after a successful format the last error
  // is left as it was.
  if (result.outcome != VolumeFormatOutcome::kFormatted) SetLastError(ErrorOf(result.outcome));
  return result;
}

}  // namespace platform
