#pragma once
// What the property page of the remote-server browser shows of one remote file or folder, and
// how a listing fills it.
#include <cstdint>
#include <string>

#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

struct RemoteItemProperties {
  std::string server;    // the login's host
  std::string name;
  std::string location;  // the remote folder holding the item
  std::int64_t size = -1;  // -1 when not known
  std::int64_t created = 0;
  std::int64_t modified = 0;
  std::int64_t accessed = 0;
  int readOnly = 0;
  int system = 0;
  int archive = 0;
  int hidden = 0;
  int compressed = 0;
  int isFolder = 0;
};

// Fills the record from the first listed entry of the right kind named exactly `name`: true
// when one matched; otherwise the record keeps what it held. A listing gives one time, which
// stands for all three; the size stays unknown.
bool FillRemoteItemProperties(RemoteItemProperties& properties, const FtpFileItem* listing, const std::string& name,
                              int isFolder, const std::string& server, const std::string& location);

// A C time as the page shows it: the local short date, a blank and the local time without
// seconds; "" for 0.
std::string RemoteTimeText(std::int64_t time);

// The "Size" text of the page: "?" when not known.
std::string RemotePropertySizeText(std::int64_t size);

}  // namespace harrowg9
