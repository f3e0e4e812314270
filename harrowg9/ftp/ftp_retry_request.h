#pragma once
// What a connection hands back to its run thread with UM_RETRY_UPLOAD: the nodes that failed or
// were not done. The receiver owns the request and the chain; it takes the chain out of `nodes`
// to keep it, and whatever is still there goes with the request.
#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

struct FtpRetryRequest {
  FtpRetryRequest() = default;
  FtpRetryRequest(const FtpRetryRequest&) = delete;
  FtpRetryRequest& operator=(const FtpRetryRequest&) = delete;
  ~FtpRetryRequest() { FreeFtpTransferNodes(nodes); }

  int retryTag = 0;
  FtpTransferNode* firstNode = nullptr;  // the chain as it was handed over
  FtpTransferNode* nodes = nullptr;      // the same chain, which the receiver works from
  int fromCloseSession = 0;              // 1 when the connection ended or the user cancelled
};

}  // namespace harrowg9
