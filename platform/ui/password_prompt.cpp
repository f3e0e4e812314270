/*
 * Words the question from the request, leaving out the "for" part when the user name is empty.
 */
#include "platform/ui/password_prompt.h"

namespace platform {

std::string DescribePasswordRequest(const PasswordRequest& request) {
  std::string text = request.firewall ? "Firewall password" : "Password";
  if (!request.userName.empty()) text += " for " + request.userName;
  return text;
}

}  // namespace platform
