#pragma once
// The registry: hives of typed values under keys, shared by every process of the system.
// HKEY_CURRENT_USER lives in the user's config folder; HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and
// HKEY_USERS in the machine folder. Every change is written to its hive file at once (replaced
// whole, under a lock), and every call sees the changes other processes made before it.
// Functions return Windows error codes (ERROR_SUCCESS = 0) and take names as UTF-8 texts.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/win_types.h"

namespace platform {

struct HKEY__;
using HKEY = HKEY__*;

// The predefined keys, always open.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

// Value types, with their stored numbers.
enum : DWORD {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_DWORD_BIG_ENDIAN = 5,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// Access rights of an open key; a call needs the right for what it does.
using REGSAM = DWORD;
enum : REGSAM {
  KEY_QUERY_VALUE = 0x0001,
  KEY_SET_VALUE = 0x0002,
  KEY_CREATE_SUB_KEY = 0x0004,
  KEY_ENUMERATE_SUB_KEYS = 0x0008,
  KEY_NOTIFY = 0x0010,
  KEY_WOW64_64KEY = 0x0100,
  KEY_WOW64_32KEY = 0x0200,
  KEY_READ = 0x20019,
  KEY_WRITE = 0x20006,
  KEY_ALL_ACCESS = 0xF003F,
};

// What RegCreateKeyEx did.
enum : DWORD {
  REG_CREATED_NEW_KEY = 1,
  REG_OPENED_EXISTING_KEY = 2,
};

// Opens subKey below key, creating it and its missing parents. subKey may be empty or null
// (a new handle to key itself). disposition (optional) tells whether the key was created.
LONG RegCreateKeyEx(HKEY key, const char* subKey, REGSAM access, HKEY* result,
                    DWORD* disposition = nullptr);

// Opens an existing key: ERROR_FILE_NOT_FOUND when it is missing.
LONG RegOpenKeyEx(HKEY key, const char* subKey, REGSAM access, HKEY* result);

LONG RegCloseKey(HKEY key);

// Reads a value (null or "" names the default value). type and size are optional. With data
// null, *size receives the value's size. With a buffer smaller than the value,
// ERROR_MORE_DATA and the needed size in *size. Texts are returned as stored (with their NUL).
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size);

// Stores size bytes of data under valueName with the given type. Texts are stored as passed,
// so callers pass their length + 1 to keep the NUL.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD type, const BYTE* data, DWORD size);

LONG RegDeleteValue(HKEY key, const char* valueName);

// Deletes subKey, which must have no subkeys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY key, const char* subKey);

// Deletes subKey with everything below it; with subKey null, the subkeys and values of key.
LONG RegDeleteTree(HKEY key, const char* subKey);

// The index-th subkey name. nameSize: in, the buffer's size with room for the NUL; out, the
// name's length. ERROR_MORE_DATA when it does not fit, ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize);

// The index-th value: its name as RegEnumKeyEx gives names, type, data and size as
// RegQueryValueEx gives them (each optional).
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize);

// Counts and longest lengths (names without NUL, data in bytes); each pointer optional.
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values,
                     DWORD* maxValueNameLength, DWORD* maxValueLength);

// Changes are on disk when the call that made them returns; kept for callers that flush.
LONG RegFlushKey(HKEY key);

// Registry calls this thread makes while a batch lives read each hive as it was when the first
// of them looked at its file: one look for a whole operation (a profile value's open, query and
// close), and values read together come from one version of the hive. Calls after the outermost
// batch ends see other processes' changes again; this process's own changes are seen at once.
class RegistryReadBatch {
 public:
  RegistryReadBatch();
  ~RegistryReadBatch();
  RegistryReadBatch(const RegistryReadBatch&) = delete;
  RegistryReadBatch& operator=(const RegistryReadBatch&) = delete;
};

// A hive file holding lines that cannot be read (or none: an empty one), or anything but a file
// in a hive's place, is moved aside ("<hive>.bad", the next free number when taken) by the first
// call that meets it, under the hive's lock, so two processes never both do it, and written anew
// with what could be read. The hives this process set aside since the last call, each once;
// POSIX paths.
struct SetAsideHive {
  std::string hivePath;
  std::string setAsidePath;
};
std::vector<SetAsideHive> TakeSetAsideHives();

// Replaces each %NAME% in source with the environment variable NAME (found without regard to
// case); unknown names stay as written. Returns the size the result needs with its NUL; the
// result is written only when it fits in size bytes. 0 when source is null.
DWORD ExpandEnvironmentStrings(const char* source, char* destination, DWORD size);

}  // namespace platform
