#pragma once
// Command lines in the Windows form: one text that the started program splits into arguments,
// by the rules callers and stored command texts rely on:
// - arguments are separated by blanks and tabs; a double quote starts or ends a quoted part,
//   which may hold blanks and may sit inside an argument (a"b c"d is one argument: ab cd);
// - inside a quoted part, two double quotes stand for one literal double quote;
// - backslashes are literal unless they precede a double quote: 2n of them then give n and the
//   quote keeps its meaning, 2n+1 give n and a literal quote;
// - the first argument, the program, ends at the first blank outside quotes and takes
//   backslashes and quotes as they stand (quotes only group), since it is a path.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> CommandLineToArgv(std::string_view commandLine);

// One argument quoted so that CommandLineToArgv gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

// The program (quoted when it holds a blank) followed by the quoted arguments.
std::string BuildCommandLine(const std::vector<std::string>& arguments);

// The command line this process was started with. A process started by Process::Start gets its
// exact text (quotes and blanks as the starter wrote them, which command texts depend on);
// otherwise it is built from the arguments, the program in its Windows form.
std::string GetCommandLine();

// The environment variable that carries the exact command line to a started process.
inline constexpr const char* kCommandLineVariable = "HARROWGLEAM_COMMAND_LINE";

}  // namespace platform
