#pragma once
// "Remote Backup::Connection": connection retries and the ASCII/binary transfer mode.
#include <span>
#include <string>
#include <vector>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigFTP4 : public COptionPage {
 public:
  CConfigFTP4(int writeProfile, int builtInDefaults);

  int m_nConnectRetry;    // 0..100
  int m_nConnectWait;     // seconds, 0..100
  int m_nConnectTimeout;  // seconds, 0..100
  std::string m_strAsciiExtensions;  // each followed by ';'
  int m_nTransferMode;    // 0 ASCII, 1 binary, 2 ASCII for the listed extensions

  // The extensions the page's list offers.
  static std::span<const char* const> OfferedExtensions();
  // "Add": each chosen extension followed by ';' at the end of the text, also when it is there.
  void OnAddExtensions(const std::vector<std::string>& chosen);

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
