#pragma once
// The server module: its one class in the class store, the factory that makes it, the count of
// live objects that keeps it loaded, and the application object started when it is loaded.
#include <string>

#include "platform/com/class_registration.h"
#include "platform/com/server_objects.h"

namespace falkwren {

// The registry entries of the class, for the module at that path.
platform::InprocServerRegistration ServerRegistration(const std::string& modulePath);

platform::ServerModuleLock& ModuleLock();
// The module's factory of CEmbeddedWriteCD, made once; S_OK with it for that class id,
// CLASS_E_CLASSNOTAVAILABLE for any other.
platform::HRESULT GetClassObject(platform::REFCLSID clsid, platform::REFIID iid, void** object);

class CFalkwrenApp {
 public:
  // Runs when the module is loaded and when it is unloaded.
  bool InitInstance();
  int ExitInstance();
};

}  // namespace falkwren
