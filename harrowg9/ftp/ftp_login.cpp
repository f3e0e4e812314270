// Logging in by one of the nine logon schemes, the password prompts, the feature probe after the
// login and the change into the site's folder, where the connection becomes ready.
#include <algorithm>
#include <cctype>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

// Login steps.
enum : int {
  kAfterGreeting = 0,
  kAfterUser = 1,
  kAfterPass = 2,
  kFirewallGreeting = 3,
  kAfterFirewallUser = 4,
  kAfterFirewallPass = 5,
  kUserNoLogonGreeting = 6,
  kProxyOpenGreeting = 7,
  kFireIdAtHostGreeting = 8,
  kRemoteIdFireIdGreeting = 9,
  kRemoteIdAtFireIdGreeting = 10,
  kAfterCombinedUser = 11,
};

// The first login step of each logon type.
constexpr int kFirstStep[kLastLogonType + 1] = {
    kAfterGreeting,         kFirewallGreeting,       kFirewallGreeting,
    kProxyOpenGreeting,     kFirewallGreeting,       kUserNoLogonGreeting,
    kFireIdAtHostGreeting,  kRemoteIdFireIdGreeting, kRemoteIdAtFireIdGreeting,
};

bool IsLoggedInReply(int code) { return code == 202 || code == 230; }

}  // namespace

void CControlSocket::StartLogin() {
  SetOperation(kOpLoggingIn);
  m_subStep = kFirstStep[m_logonType];
}

void CControlSocket::Login(int code) {
  const std::string userAtHost = m_user + "@" + m_hostText;
  switch (m_subStep) {
    case kAfterGreeting: {
      const bool greeted = m_logonType == 1   ? code >= 300 && code <= 399
                           : m_logonType == 3 ? code >= 200 && code <= 399
                                              : code == 220;
      if (!greeted) break;
      m_subStep = kAfterUser;
      SendCommand("USER", m_user);
      return;
    }
    case kAfterUser:
      if (IsLoggedInReply(code)) {
        if (m_logonType == 7) break;
        LoggedIn();
        return;
      }
      if (code == 331 && !AskServerPassword(false)) break;
      if (code == 331 || code == 332) {
        m_subStep = kAfterPass;
        SendCommand("PASS", m_password);
        return;
      }
      break;
    case kAfterPass:
      if (IsLoggedInReply(code)) {
        LoggedIn();
        return;
      }
      if (code == 332) {
        m_subStep = kFirewallGreeting;
        SendCommand("ACCT", m_account);
        return;
      }
      if (code == 530 && AskServerPassword(true)) {
        SendCommand("PASS", m_password);
        return;
      }
      break;
    case kFirewallGreeting:
      if (code != 220) break;
      m_subStep = kAfterFirewallUser;
      SendCommand("USER", m_firewallUser);
      return;
    case kAfterFirewallUser:
      if (IsLoggedInReply(code)) {
        LoginThroughFirewall();
        return;
      }
      if (code == 331 && !AskFirewallPassword()) break;
      if (code == 331 || code == 332) {
        m_subStep = kAfterFirewallPass;
        SendCommand("PASS", m_firewallPassword);
        return;
      }
      break;
    case kAfterFirewallPass:
      if (code < 200 || code > 299) break;
      m_firewallPasswordUnasked = false;
      HandOverFirewallPassword();
      LoginThroughFirewall();
      return;
    case kUserNoLogonGreeting:
      if (code != 220) break;
      m_subStep = kAfterUser;
      SendCommand("USER", userAtHost);
      return;
    case kProxyOpenGreeting:
      if (code != 220) break;
      m_subStep = kAfterGreeting;
      SendCommand("Open", m_hostText);
      return;
    case kFireIdAtHostGreeting:
      if (code != 220) break;
      m_subStep = kAfterFirewallUser;
      SendCommand("USER", m_firewallUser + "@" + m_hostText);
      return;
    case kRemoteIdFireIdGreeting:
      if (code != 220) break;
      m_subStep = kAfterUser;
      SendCommand("USER", userAtHost + " " + m_firewallUser);
      return;
    case kRemoteIdAtFireIdGreeting:
      if (code != 220) break;
      m_subStep = kAfterCombinedUser;
      SendCommand("USER", m_user + "@" + m_firewallUser + "@" + m_hostText);
      return;
    case kAfterCombinedUser:
      if (IsLoggedInReply(code)) {
        StartFeatureProbe();
        return;
      }
      if (code == 331 && (!AskServerPassword(false) || !AskFirewallPassword())) break;
      if (code == 331 || code == 332) {
        m_subStep = kAfterPass;
        SendCommand("PASS", m_password + "@" + m_firewallPassword);
        return;
      }
      break;
    default:
      break;
  }
  FailLogin();
}

// After the firewall let the user in: on to the server, as the logon type says.
void CControlSocket::LoginThroughFirewall() {
  switch (m_logonType) {
    case 1:
      m_subStep = kAfterGreeting;
      SendCommand("SITE", m_hostText);
      break;
    case 2:
      m_subStep = kAfterUser;
      SendCommand("USER", m_user + "@" + m_hostText);
      break;
    case 4:
    case 6:
      m_subStep = kAfterUser;
      SendCommand("USER", m_user);
      break;
    default:
      break;
  }
}

void CControlSocket::FailLogin() {
  if (m_context == nullptr) return;
  if (m_firewallPasswordUnasked)
    TaskLogLine("The firewall " + m_connectHost + ":" + std::to_string(m_connectPort) +
                " refused the login: it wants a password, and a run without a user cannot ask for one"
                " (only a firewall password kept with \"Save Password\" is used)");
  LogFailedConnect(FormatText(LoadText(kTextServerAnswered), m_lastReply.c_str()));
  CloseSession();
}

// The online service's host name carries the account: it stays out of the log, as in its replies.
void CControlSocket::LogFailedConnect(const std::string& what) {
  if (IsOnline()) return TaskLogLine(LoadText(kTextFailConnect) + m_serverLabel + " (" + what + ")");
  TaskLogLine(LoadText(kTextFailConnect) + FormatText(LoadText(kTextFailConnectDetail), m_serverLabel.c_str(),
                                                      m_connectHost.c_str(), m_connectPort, what.c_str()));
}

void CControlSocket::HandOverFirewallPassword() {
  if (m_firewallPasswordToSave) PostPasswordToRunThread(UM_FTP_LOGON_SETTINGS, m_firewallPassword);
}

void CControlSocket::LoggedIn() {
  if (m_serverPasswordToSave) {
    PostPasswordToRunThread(UM_UPLOAD_SCRIPT_UPDATE, m_password);
    m_serverPasswordToSave = 0;
  }
  if (m_firewallPasswordToSave) {
    PostPasswordToRunThread(UM_FTP_LOGON_SETTINGS, m_firewallPassword);
    m_firewallPasswordToSave = 0;
  }
  StartFeatureProbe();
}

// False when the password is missing and the user cancelled the prompt; with `always` (the
// server refused the password) also when nobody can be asked. A password that was not saved
// with the task is first tried empty (anonymous servers take that); a server that wants one
// ends an unattended run with a line that says so; one that refuses the saved password says that.
bool CControlSocket::AskServerPassword(bool always) {
  if (!always && !m_password.empty()) return true;
  if (UnattendedFlag.load() != 0 || Progress() == nullptr) {
    // Through a firewall that got no password the refusal may be the firewall's (told at the end).
    if (always && !m_password.empty() && !m_firewallPasswordUnasked) {
      TaskLogLine("The server " + m_serverLabel + " refused the saved password (" +
                  FormatText(LoadText(kTextServerAnswered), m_lastReply.c_str()) + ")");
    } else if (always) {
      TaskLogLine("The server " + m_serverLabel +
                  " refused the login: it wants a password, and a run without a user cannot ask for one"
                  " (only a password kept with \"Save Password\" is used)");
    }
    return !always;
  }
  return AskPassword(false, IsOnline() ? std::string() : m_user, m_password, m_serverPasswordToSave,
                     SaveServerPasswordChoice);
}

bool CControlSocket::AskFirewallPassword() {
  if (!m_firewallPassword.empty()) return true;
  if (UnattendedFlag.load() != 0 || Progress() == nullptr) {
    m_firewallPasswordUnasked = true;
    return true;
  }
  return AskPassword(true, m_firewallUser, m_firewallPassword, m_firewallPasswordToSave, SaveFirewallPasswordChoice);
}

// The prompt itself, with the progress window's Cancel off meanwhile; on OK the typed password
// replaces `password` and, with Save, waits to be handed to the run thread.
bool CControlSocket::AskPassword(bool firewall, const std::string& user, std::string& password, int& toSave,
                                 std::atomic<int>& saveChoice) {
  platform::PasswordRequest request;
  request.userName = user;
  request.firewall = firewall;
  request.save = saveChoice.load() != 0;
  toSave = 0;
  Progress()->DisableCancel();
  platform::PasswordAnswer answer;
  const bool confirmed = platform::CurrentPrompter()->AskPassword(request, answer);
  CDoubleProgress* progress = Progress();  // the run may have let go of the connection meanwhile
  if (progress == nullptr) return false;
  progress->EnableCancel();
  if (!confirmed) return false;
  saveChoice = answer.save ? 1 : 0;
  password = answer.password;
  toSave = answer.save ? 1 : 0;
  return true;
}

void CControlSocket::StartFeatureProbe() {
  SetOperation(kOpProbingFeatures);
  SendCommand("REST 0");
}

void CControlSocket::OnFeatureProbeReply(const std::string& text, int code) {
  if (m_subStep == 0) {
    m_subStep = 1;
    SendCommand("FEAT");
    return;
  }
  CDoubleProgress* progress = Progress();
  if (code == 211 && !text.empty()) {
    std::string features = text;
    std::transform(features.begin(), features.end(), features.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    m_sizeSupported = features.find("SIZE") != std::string::npos && m_context && m_context->useSize ? 1 : 0;
    m_mdtmSupported = features.find("MDTM") != std::string::npos ? 1 : 0;
    m_resumeAllowed = features.find("REST") != std::string::npos && m_context && m_context->allowResume ? 1 : 0;
    if (progress) {
      progress->LogStatus(LoadText(m_resumeAllowed ? kTextResumeAllowed : kTextResumeNotAllowed));
      progress->LogStatus(LoadText(m_mdtmSupported ? kTextFileTimeAllowed : kTextFileTimeNotAllowed));
    }
  }
  TaskLogLine(LoadText(kTextConnected) + m_serverLabel);
  if (progress) {
    if (IsOnline()) {
      progress->LogConnected(LoadText(kTextBackupServer), m_port, "", m_siteLabel);
    } else {
      progress->LogConnected(m_hostText, m_port, m_user, m_siteLabel);
    }
  }
  SetOperation(kOpStartFolder);
  if (m_remoteFolder.empty()) {
    m_subStep = 2;
    SendCommand("PWD");
  } else {
    m_subStep = 1;
    SendCommand("CWD", EnsureTrailingChar(m_remoteFolder, '/'));
  }
}

void CControlSocket::OnStartFolderReply(const std::string& text, int code) {
  if (code == 0) return;
  if (m_subStep == 1 && code == 250) {
    m_subStep = 2;
    SendCommand("PWD");
    return;
  }
  if (m_subStep == 2 && code == 257) {
    m_currentRemoteFolder = m_startFolder = QuotedPath(text);
    m_folderKnown = 1;
  } else {
    // The connection stays in the server's default folder.
    TaskLogLine(LoadText(kTextFailCommand) + text);
  }
  EndOperation(1);
}

}  // namespace harrowg9
