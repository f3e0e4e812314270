/*
 * Copies one listing entry into the record behind the property page and turns its time and size
 * into text, with an empty text or "?" for unknown values.
 */
#include "harrowg9/ftp/remote_item_properties.h"

#include "platform/base/locale.h"
#include "platform/base/times.h"

namespace harrowg9 {

bool FillRemoteItemProperties(RemoteItemProperties& properties, const FtpFileItem* listing, const std::string& name,
                              int isFolder, const std::string& server, const std::string& location) {
  for (const FtpFileItem* item = listing; item; item = item->next) {
    // Both flags are compared as truth values, so any nonzero value means a folder.
    if ((item->isFolder != 0) != (isFolder != 0) || item->name != name) continue;
    // Resets the record only after a match, so attribute flags of an earlier item do not linger.
    properties = RemoteItemProperties{};
    properties.server = server;
    properties.name = item->name;
    properties.location = location;
    properties.size = -1;
    properties.created = properties.modified = properties.accessed = item->time;
    properties.isFolder = isFolder ? 1 : 0;
    return true;
  }
  return false;
}

std::string RemoteTimeText(std::int64_t time) {
  if (time == 0) return {};
  platform::FILETIME utc = platform::FileTimeFromTimeT(time);
  platform::FILETIME local;
  platform::SYSTEMTIME when;
  // A time that cannot be converted gives the same empty text as 0.
  if (!platform::FileTimeToLocalFileTime(&utc, &local) || !platform::FileTimeToSystemTime(&local, &when)) return {};
  return platform::FormatDate(when, platform::DATE_SHORTDATE) + " " +
         platform::FormatTime(when, platform::TIME_NOSECONDS);
}

std::string RemotePropertySizeText(std::int64_t size) { return size < 0 ? std::string("?") : std::to_string(size); }

}  // namespace harrowg9
