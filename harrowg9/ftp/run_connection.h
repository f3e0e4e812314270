#pragma once
// What a backup or restore run needs around its control connection: connecting with the
// firewall settings every run shares, keeping a firewall password the user typed, and the wait
// before a retry.
#include <string>

namespace harrowg9 {

class CControlSocket;
class CDoubleProgress;

// The server side of a connection: the site text ("host" or "host/folder"), the port, the
// logon, the password (empty when not kept) and passive mode.
struct FtpSiteLogin {
  std::string site;
  int port = 21;
  std::string user;
  std::string password;
  int passive = 0;
};

// ConnectToServer with the site and the firewall settings where the firewall page keeps them
// (a service child reads its user's machine-wide copy); the site text is the site label. 1 while
// a connection is under way.
int ConnectWithFirewallSettings(CControlSocket& connection, const FtpSiteLogin& login);

// The firewall password the user typed at a prompt and chose to keep: stored scrambled in the
// profile and the user's machine-wide copy, with its "Save" set.
void SaveFirewallPassword(const std::string& password);

// Waits `seconds` serving the thread (its timers and sent messages go on); false as soon as the
// progress window reports Cancel.
bool WaitSecondsUnlessCancelled(int seconds, CDoubleProgress* progress);

}  // namespace harrowg9
