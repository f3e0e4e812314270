#pragma once
// The grammar of the command texts other processes, the shell and the process's own start-up
// send the main window (WM_COPYDATA):
//   no text                  show the window (the user started the program again)
//   ... /B "a.hgs" "b.hgs"   back up each quoted task script now; "/B" alone: the ticked batch
//   ... /D "a.hgs"           back up the first quoted script, then shut the machine down
//   /Quit                    close the program
//   "x.hgs" | "x.hgz" | x    a task script to run, or a backup archive to restore from
// Switches match in either case except " /S" (a service-child user name follows; the text ends
// before it) and "/Quit". A text is read by its byte count and up to its first NUL.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

// The data word of a WM_COPYDATA record whose command text a second instance hands on: a start
// it asked for that does not happen is its failure, not the receiver's.
inline constexpr std::uintptr_t kForwardedCommandData = 0x48474657;  // "HGFW"
// The receiver's answer to a forwarded text when a run it asked for did not start.
inline constexpr platform::LRESULT kForwardedRunNotStarted = 2;

enum class CommandTextForm { ShowWindow, Backup, Shutdown, Quit, Plain, Rejected };

// Quoted paths longer than this do not fit the working buffer and are refused.
inline constexpr std::size_t kMaxCommandPathLength = 519;

struct CommandTextRequest {
  CommandTextForm form = CommandTextForm::ShowWindow;
  bool shutdownWhenDone = false;     // "/D" seen: also makes the process unattended
  bool batch = false;                // "/B" with nothing after it
  std::vector<std::string> scripts;  // the task scripts of the backup and shutdown forms
  std::string path;                  // the plain form's path
  std::string reason;                // why a text was rejected
};

// The text of a received record: its bytes up to the byte count or the first NUL.
std::string_view CommandTextBytes(const void* data, platform::DWORD byteCount);

// data null: the empty record of a second instance.
CommandTextRequest ParseCommandText(const void* data, platform::DWORD byteCount);
CommandTextRequest ParseCommandText(std::string_view text);

}  // namespace harrowg9
