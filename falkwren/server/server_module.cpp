/*
 * Supplies what COM needs to register the class and to obtain its factory; the factory is built on
 * the module's single lock.
 */
#include "falkwren/server/server_module.h"

#include "falkwren/server/embedded_write_cd.h"

namespace falkwren {

platform::InprocServerRegistration ServerRegistration(const std::string& modulePath) {
  platform::InprocServerRegistration registration;
  registration.clsid = CLSID_EmbeddedWriteCD;
  registration.description = "EmbeddedWriteCD Class";
  registration.progId = "WriteCD.EmbeddedWriteCD.1";
  registration.versionIndependentProgId = "WriteCD.EmbeddedWriteCD";
  registration.modulePath = modulePath;
  registration.threadingModel = "both";
  return registration;
}

// The lock is created on the first call and shared by every later one.
platform::ServerModuleLock& ModuleLock() {
  static platform::ServerModuleLock lock;
  return lock;
}

platform::HRESULT GetClassObject(platform::REFCLSID clsid, platform::REFIID iid, void** object) {
  // The caller's pointer is cleared before the class id is checked, so a refused class leaves null
  // behind.
  if (!object) return platform::E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_EmbeddedWriteCD) return platform::CLASS_E_CLASSNOTAVAILABLE;
  // Made on the first request for the right class id; later requests query the same factory.
  static platform::ClassFactory<CEmbeddedWriteCD> factory(ModuleLock());
  return factory.QueryInterface(iid, object);
}

bool CFalkwrenApp::InitInstance() { return true; }

int CFalkwrenApp::ExitInstance() { return 0; }

}  // namespace falkwren
