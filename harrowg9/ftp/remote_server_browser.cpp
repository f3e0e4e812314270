/*
 * Keeps one process-wide browser callback behind a mutex. Showing it copies the callback under the
 * lock and calls the copy after unlocking, so an open modal window never blocks a registration.
 */
#include "harrowg9/ftp/remote_server_browser.h"

#include <mutex>
#include <utility>

namespace harrowg9 {
namespace {

std::mutex browserMutex;

RemoteServerBrowser& RegisteredBrowser() {
  // Built on first use, so it exists however early a registration comes.
  static RemoteServerBrowser browser;
  return browser;
}

}  // namespace

RemoteServerBrowser SetRemoteServerBrowser(RemoteServerBrowser browser) {
  std::lock_guard lock(browserMutex);
  return std::exchange(RegisteredBrowser(), std::move(browser));
}

int ShowRemoteServerBrowser(platform::HWND owner, const std::string& taskScript, const RemoteServerLogin& login) {
  RemoteServerBrowser browser;
  {
    std::lock_guard lock(browserMutex);
    browser = RegisteredBrowser();
  }
  return browser ? browser(owner, taskScript, login) : -1;
}

}  // namespace harrowg9
