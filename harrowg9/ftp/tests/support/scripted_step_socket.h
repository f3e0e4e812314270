#pragma once
// A connection whose data steps end as a test scripts them: a reply code listed in `outcomes`
// ends the upload or download step with that fileResult, as the real steps do for the replies
// they judge. The connection's state is readable.
#include <map>
#include <string>

#include "harrowg9/ftp/control_socket.h"

namespace hgtest {

class ScriptedStepSocket : public harrowg9::CControlSocket {
 public:
  using CControlSocket::CControlSocket;

  std::map<int, int> outcomes;

  int SizeSupported() const { return m_sizeSupported; }
  int MdtmSupported() const { return m_mdtmSupported; }
  int ResumeAllowed() const { return m_resumeAllowed; }
  int FolderKnown() const { return m_folderKnown; }
  const std::string& CurrentRemoteFolder() const { return m_currentRemoteFolder; }
  harrowg9::FtpTransferNode* CurrentNode() const { return m_currentNode; }

 protected:
  void OnUploadReply(const std::string&, int code) override { EndStep(code); }
  void OnDownloadReply(const std::string&, int code) override { EndStep(code); }

 private:
  void EndStep(int code) {
    const auto outcome = outcomes.find(code);
    if (outcome == outcomes.end() || m_currentNode == nullptr) return;
    m_currentNode->fileResult = outcome->second;
    AdvanceTransferList();
  }
};

// Makes the connections of a test run.
inline auto ScriptedSteps(std::map<int, int> outcomes = {}) {
  return [outcomes](harrowg9::FtpRunContext* context) -> harrowg9::CControlSocket* {
    auto* socket = new ScriptedStepSocket(context);
    socket->outcomes = outcomes;
    return socket;
  };
}

}  // namespace hgtest
