/*
 * Turns a received command text into a CommandTextRequest and leaves acting on it to the caller.
 * The bytes are first cut to a text, then the user-name part is dropped, and the form is chosen by
 * looking for the backup, shutdown and quit switches in that order; a text with none of them is a
 * plain path. The backup and shutdown forms share one collector of quoted paths, and its failure
 * rejects the whole request.
 */
#include "harrowg9/shell/command_text.h"

#include <algorithm>
#include <cstring>

namespace harrowg9 {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The first of the two spellings that occurs, with its position.
std::size_t FindEither(std::string_view text, std::string_view first, std::string_view second) {
  const std::size_t at = text.find(first);
  return at != npos ? at : text.find(second);
}

// Builds a fresh request, so scripts already collected and a shutdown flag already set do not
// reach the caller with a rejection.
CommandTextRequest Rejected(std::string reason) {
  CommandTextRequest request;
  request.form = CommandTextForm::Rejected;
  request.reason = std::move(reason);
  return request;
}

// Every pair of double quotes encloses one path; text outside them is ignored. False (with the
// reason) for a quote left open or a path too long for the working buffer.
bool CollectQuotedPaths(std::string_view text, std::size_t limit, std::vector<std::string>& paths,
                        std::string& reason) {
  std::size_t at = 0;
  // The limit is tested before the next search, so with a limit of 1 the text after the first path
  // is not examined.
  while (paths.size() < limit && (at = text.find('"', at)) != npos) {
    const std::size_t end = text.find('"', at + 1);
    if (end == npos) {
      reason = "a double quote is not closed";
      return false;
    }
    // The length between the quotes: 519 characters pass, 520 are refused.
    if (end - at - 1 > kMaxCommandPathLength) {
      reason = "a path is longer than 519 characters";
      return false;
    }
    paths.emplace_back(text.substr(at + 1, end - at - 1));
    // Steps past the closing quote, which would otherwise be taken as the next opening one.
    at = end + 1;
  }
  return true;
}

bool IsBlankOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

CommandTextRequest ParseBackupForm(std::string_view text, std::size_t backupAt) {
  CommandTextRequest request;
  request.form = CommandTextForm::Backup;
  std::size_t argumentsAt = backupAt + 2;
  if (const std::size_t shutdownAt = FindEither(text, "/D", "/d"); shutdownAt != npos) {
    request.shutdownWhenDone = true;
    // Arguments start after the later switch. In /B /D "a.hgs" the first gives 2 and the second,
    // found at 3, gives 5, so neither switch is left to spoil the blank test below.
    argumentsAt = std::max(argumentsAt, shutdownAt + 2);
  }
  const std::string_view arguments = text.substr(argumentsAt);
  if (IsBlankOnly(arguments)) {
    request.batch = true;
    return request;
  }
  std::string reason;
  if (!CollectQuotedPaths(arguments, npos, request.scripts, reason)) return Rejected(reason);
  return request;
}

CommandTextRequest ParseShutdownForm(std::string_view text, std::size_t shutdownAt) {
  CommandTextRequest request;
  request.form = CommandTextForm::Shutdown;
  request.shutdownWhenDone = true;
  std::string reason;
  if (!CollectQuotedPaths(text.substr(shutdownAt + 2), 1, request.scripts, reason)) return Rejected(reason);
  return request;
}

CommandTextRequest ParsePlainForm(std::string_view text) {
  CommandTextRequest request;
  request.form = CommandTextForm::Plain;
  const std::size_t open = text.find('"');
  const std::size_t close = open == npos ? npos : text.find('"', open + 1);
  // Without a closed pair of quotes the whole text is the path, an opening quote included; this
  // form is not rejected for it.
  request.path = close == npos ? std::string(text) : std::string(text.substr(open + 1, close - open - 1));
  return request;
}

}  // namespace

std::string_view CommandTextBytes(const void* data, platform::DWORD byteCount) {
  if (data == nullptr) return {};
  const char* bytes = static_cast<const char*>(data);
  const void* nul = std::memchr(bytes, '\0', byteCount);
  // The search stops at the byte count, so the record needs no NUL. The view points into the
  // record and is valid only as long as its memory.
  return std::string_view(bytes, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : byteCount);
}

CommandTextRequest ParseCommandText(const void* data, platform::DWORD byteCount) {
  // Only a null record shows the window; an empty text that is not null ends as a plain form with
  // an empty path.
  if (data == nullptr) return CommandTextRequest{};
  return ParseCommandText(CommandTextBytes(data, byteCount));
}

CommandTextRequest ParseCommandText(std::string_view text) {
  // Cut before the switches are looked for, so that nothing in the user name can be taken for one.
  if (const std::size_t userAt = text.find(" /S"); userAt != npos) text = text.substr(0, userAt);
  // Backup is tried before shutdown because its form also handles /D; the other way round, a text
  // with both would lose its backup form.
  if (const std::size_t backupAt = FindEither(text, "/B", "/b"); backupAt != npos)
    return ParseBackupForm(text, backupAt);
  if (const std::size_t shutdownAt = FindEither(text, "/D", "/d"); shutdownAt != npos)
    return ParseShutdownForm(text, shutdownAt);
  if (text.find("/Quit") != npos) {
    CommandTextRequest request;
    request.form = CommandTextForm::Quit;
    return request;
  }
  return ParsePlainForm(text);
}

}  // namespace harrowg9
