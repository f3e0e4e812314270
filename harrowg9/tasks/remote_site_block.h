#pragma once
// The remote-site block of a task record: the FTP or online login and the transfer and
// connection settings, as NUL-terminated fields (numbers as signed decimal text).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/core/remote_kinds.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_online_page.h"

namespace harrowg9 {

class CTaskJob;


// The block of a task going to an FTP server (kind 1) or the online service (kind 2). None when
// the kind is 1 and the host is empty, or for any other kind. The password field stays empty
// unless "Save Password" is set.
std::optional<std::vector<std::uint8_t>> BuildRemoteSiteBlock(int remoteKind, const CConfigFTP1& ftp,
                                                              const CConfigOnlinePage& online,
                                                              const CConfigFTP3& transfer,
                                                              const CConfigFTP4& connection);

// The block's fields into the job's pages of its remote kind: 1, or 0 for an empty block.
int ParseRemoteSiteBlock(CTaskJob& job, const std::vector<std::uint8_t>& block);

// The same into pages that are not a job's. For kind 2 the account, password and "Save
// Password" go into the FTP page's logon, password and "Save Password". Without `transfer` and
// `connection` it stops after the login.
int ParseRemoteSiteBlockToPages(CConfigFTP1& ftp, CConfigFTP3* transfer, CConfigFTP4* connection,
                                const std::vector<std::uint8_t>& block, int remoteKind);

// The online service's host for an account: the default host, or for an account beginning with
// digits a host named after them (at most 10).
std::string BuildOnlineHostName(std::string_view account);
// "user@host"; empty for an empty user.
std::string JoinUserAndHost(std::string_view user, std::string_view host);

}  // namespace harrowg9
