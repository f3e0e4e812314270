#pragma once
// The class store: in-process servers registered under HKEY_CLASSES_ROOT, as a server's
// DllRegisterServer writes them and creation by class id reads them.
//   <ProgID>                         default: description; CLSID\ default: the class id
//   <version-independent ProgID>     the same
//   CLSID\{class id}                 default: description; ProgID, VersionIndependentProgID,
//                                    InprocServer32 (default: module path, ThreadingModel)
#include <optional>
#include <string>

#include "platform/com/com_types.h"

namespace platform {

struct InprocServerRegistration {
  CLSID clsid{};
  std::string description;
  std::string progId;
  std::string versionIndependentProgId;
  std::string modulePath;  // the shared object, as a Windows-form or POSIX path
  std::string threadingModel;
};

// Writes the entries; the class's own key is removed as a whole first, so registering twice
// leaves one key with only what this registration holds. The parent "CLSID" key is never removed.
HRESULT RegisterInprocServer(const InprocServerRegistration& registration);
// Removes the class key and both ProgID keys; S_OK, or the first failure other than a key that
// was missing.
HRESULT UnregisterInprocServer(const InprocServerRegistration& registration);

// The module path registered for the class; nullopt when the class or its path is missing.
std::optional<std::string> RegisteredInprocServerPath(REFCLSID clsid);

}  // namespace platform
