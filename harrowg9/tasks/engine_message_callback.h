#pragma once
// The answers to the ZIP engine's questions (insert the next disk, a wrong disk, the name of the
// next volume) that every engine call of the task model and the runs hands to the engine.
#include <cstdint>

struct ZipCallbackContext;

namespace harrowg9 {

// The engine-message callback; `context` is a ZipCallbackContext (NewZipCallbackContext of the
// caller's window and the archive path) or null. Questions go through the prompter, owned by the
// context's window; a question that needs a window gets -1 when there is none.
int OnEngineMessage(std::uint32_t type, std::uint32_t unused, std::int32_t a, std::int32_t b, char* name,
                    char* caption, void* context);

}  // namespace harrowg9
