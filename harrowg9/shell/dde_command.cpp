/*
 * Splits shell command text with plain searches and builds the one form used to open a file. Text
 * that does not fit the form gives a partial result rather than an error.
 */
#include "harrowg9/shell/dde_command.h"

namespace harrowg9 {

DdeCommand ParseDdeCommand(std::string_view text) {
  constexpr std::size_t npos = std::string_view::npos;
  const std::size_t open = text.find('[');
  const std::size_t close = text.rfind(']');
  // Searching backwards for the closers lets a path hold brackets of its own:
  // [open("C:\a(1)].hgs")] gives open and C:\a(1)].hgs. Text without brackets is parsed as it
  // stands.
  if (open != npos && close != npos && close > open) text = text.substr(open + 1, close - open - 1);
  DdeCommand parsed;
  const std::size_t argumentOpen = text.find('(');
  parsed.command = text.substr(0, argumentOpen);
  if (argumentOpen == npos) return parsed;
  const std::size_t argumentClose = text.rfind(')');
  std::string_view argument = argumentClose != npos && argumentClose > argumentOpen
                                  ? text.substr(argumentOpen + 1, argumentClose - argumentOpen - 1)
                                  : text.substr(argumentOpen + 1);
  if (!argument.empty() && argument.front() == '"') {
    argument.remove_prefix(1);
    if (const std::size_t lastQuote = argument.rfind('"'); lastQuote != npos) argument = argument.substr(0, lastQuote);
  }
  parsed.argument = argument;
  return parsed;
}

std::string MakeShellOpenCommand(std::string_view path) {
  return "[open(\"" + std::string(path) + "\")]";
}

}  // namespace harrowg9
