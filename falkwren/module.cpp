// The disc writer server's entry points, found by name by the component layer and the install
// step. The application object starts when the module is loaded and ends when it is unloaded.
#include "falkwren/server/dialog_runners.h"
#include "falkwren/server/server_module.h"
#include "platform/com/component_creation.h"
#include "platform/process/module_loader.h"
#include "platform/ui/host_log.h"

namespace {

std::string ThisModulePath() { return platform::GetModuleFileName(platform::ThisModuleInstance()); }

// The windows live in a library of their own beside this one, so that a host without a display
// never loads the window toolkit. It stays loaded for the life of the process.
void LoadWindowLibrary() {
  const std::string path = ThisModulePath();
  const std::string library = path.substr(0, path.find_last_of('/') + 1) + "falkwren_gui.so";
  if (!platform::LoadLibrary(library)) platform::WriteHostLog("Disc writer: its windows could not be loaded from " + library);
}

struct ApplicationLifetime {
  falkwren::CFalkwrenApp app;
  ApplicationLifetime() {
    falkwren::SetDialogRunnersLoader(LoadWindowLibrary);
    app.InitInstance();
  }
  ~ApplicationLifetime() { app.ExitInstance(); }
};

const ApplicationLifetime application;

}  // namespace

extern "C" platform::HRESULT DllCanUnloadNow() {
  return falkwren::ModuleLock().Count() == 0 ? platform::S_OK : platform::S_FALSE;
}

extern "C" platform::HRESULT DllGetClassObject(platform::REFCLSID clsid, platform::REFIID iid, void** object) {
  return falkwren::GetClassObject(clsid, iid, object);
}

extern "C" platform::HRESULT DllRegisterServer() {
  platform::CoInitialize(nullptr);
  const platform::HRESULT result = platform::RegisterInprocServer(falkwren::ServerRegistration(ThisModulePath()));
  platform::CoUninitialize();
  return result;
}

// Success whatever could not be removed: the uninstaller goes on either way.
extern "C" platform::HRESULT DllUnregisterServer() {
  platform::CoInitialize(nullptr);
  platform::UnregisterInprocServer(falkwren::ServerRegistration(ThisModulePath()));
  platform::CoUninitialize();
  return platform::S_OK;
}
