#pragma once
// The data connection of a "LIST": it keeps what arrives until the server closes, then turns it
// into file entries.
#include <string>

#include "harrowg9/ftp/data_socket_base.h"
#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

class CListSocket : public DataSocketBase {
 public:
  // `listingFormat`: what the connection's earlier listings showed (FtpListingFormat).
  CListSocket(CControlSocket* owner, int listingFormat);
  ~CListSocket() override;

  // True once the server closed the connection (or it broke): nothing more will arrive.
  bool HasFinished() const { return m_peerClosed != 0; }
  // Turns what arrived into entries; nothing when no byte arrived.
  void ParseListing();
  // The parsed entries, now the caller's.
  FtpFileItem* TakeEntries();
  int ListingFormat() const { return m_listingFormat; }

 protected:
  void OnReceive(int errorCode) override;
  void OnClose(int errorCode) override;

 private:
  enum ReceiveOutcome { kReceived, kMoreToCome, kEnded };
  ReceiveOutcome ReceiveBlock();
  void Finish();

  int m_listingFormat;
  unsigned char m_peerClosed = 0;
  std::string m_received;
  FtpFileItem* m_entries = nullptr;
};

}  // namespace harrowg9
