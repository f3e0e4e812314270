#pragma once
// The engine's questions to its caller (engine-message callback, slot M) and the run log the
// caller may name through text requests.
#include <cstdint>
#include <string>

#include "zipengine/directory_cache.h"
#include "zipengine/zip_command.h"

namespace zipengine {

class EngineMessages {
 public:
  EngineMessages(EngineMessageCallback callback, void* context) : callback_(callback), context_(context) {}
  bool HasCallback() const { return callback_ != nullptr; }
  // Sends a message with `name` in the name buffer, which receives what the callee left there.
  // Without a callback the answer is `unanswered`.
  int Ask(std::uint32_t type, std::int32_t a, std::int32_t b, std::string& name, int unanswered = 1) const;
  // A text request (type 13) with its sub-code; empty without a callback or text.
  std::string RequestText(std::int32_t code) const;

 private:
  EngineMessageCallback callback_;
  void* context_;
};

// dunzip's prompt for a missing volume (message 1) when the command lets the engine ask about
// a set on removable media; none otherwise.
MissingVolumePrompt MissingVolumePromptFor(const UnzipCommand& command);

// Lines the engine adds to the caller's log: a start line, and one per file it could not store.
class EngineLog {
 public:
  // Asks for the log path (701) and the formats (702, 706); writes the start line.
  void Start(const EngineMessages& messages);
  void Line(const std::string& path, const std::string& reason);

 private:
  void Append(const std::string& line);
  std::string posixPath_;
  std::string lineFormat_;
};

}  // namespace zipengine
