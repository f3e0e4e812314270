#include "zipengine/engine_messages.h"

#include <ctime>
#include <fstream>
#include <vector>

#include "platform/base/display_path.h"
#include "platform/base/path_map.h"

namespace zipengine {
namespace {

// Fills a caller's format that holds up to two "%s" (and no other conversion) with the texts.
std::string FillFormat(const std::string& format, const std::string& first, const std::string& second) {
  std::string out;
  int used = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char kind = format[++i];
      if (kind == 's') {
        out += used++ == 0 ? first : second;
      } else {
        out += kind;  // "%%" and anything unknown: the character itself
      }
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

int EngineMessages::Ask(std::uint32_t type, std::int32_t a, std::int32_t b, std::string& name,
                        int unanswered) const {
  if (callback_ == nullptr) return unanswered;
  std::vector<char> nameBuffer(kMessageTextSize, 0);
  std::vector<char> caption(kMessageTextSize, 0);
  name.copy(nameBuffer.data(), std::min(name.size(), kMessageTextSize - 1));
  const int answer = callback_(type, 0, a, b, nameBuffer.data(), caption.data(), context_);
  nameBuffer.back() = '\0';
  name = nameBuffer.data();
  return answer;
}

std::string EngineMessages::RequestText(std::int32_t code) const {
  std::string text;
  Ask(kMessageTextRequest, code, 0, text);
  return text;
}

// The set's option alone lets the engine ask for its discs: noPrompts keeps the questions about
// members (codes, files that exist) from the user, and a restore that asks none of those still
// needs the discs of the set.
MissingVolumePrompt MissingVolumePromptFor(const UnzipCommand& command) {
  if (command.messageCallback == nullptr || (command.optionBits & kUnzipOptionRemovableSet) == 0) return nullptr;
  const EngineMessages messages(command.messageCallback, command.messageContext);
  const std::string archive = command.archivePath ? command.archivePath : "";
  return [messages, archive](std::uint32_t number, std::uint32_t count) -> std::optional<std::string> {
    std::string name = archive;
    // Only a user's OK looks again: a caller without a window to ask in answers -1 at once.
    const int answer = messages.Ask(kMessageInsertDiskOf, static_cast<std::int32_t>(number),
                                    static_cast<std::int32_t>(count), name);
    if (answer != kAnswerOk && answer != kAnswerYes) return std::nullopt;
    // The drive is read anew: the disc put in may show under another folder.
    return platform::ToPosixPath(archive);
  };
}

void EngineLog::Start(const EngineMessages& messages) {
  const std::string path = messages.RequestText(kTextLogPath);
  if (path.empty()) return;
  posixPath_ = platform::ToPosixPath(path);
  if (posixPath_.empty()) return;
  const std::string start = messages.RequestText(kTextStartLine);
  lineFormat_ = messages.RequestText(kTextLogLine);
  if (start.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64];
  std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
  Append(FillFormat(start, when, ""));
}

void EngineLog::Line(const std::string& path, const std::string& reason) {
  if (posixPath_.empty() || lineFormat_.empty()) return;
  Append(FillFormat(lineFormat_, platform::ToDisplayPath(path), reason));
}

void EngineLog::Append(const std::string& line) {
  std::ofstream out(posixPath_, std::ios::app | std::ios::binary);
  out << line << "\r\n";
}

}  // namespace zipengine
