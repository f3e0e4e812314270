#pragma once
// Runs a console command line invisibly and collects what it writes, so that a failing tool of a
// run (a shadow-copy batch, a system-state tool) can be reported in its own words. Run blocks
// its caller until the child ends.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

class CChildProcess {
 public:
  CChildProcess(platform::BOOL sendInput, platform::BOOL captureOutput,
                platform::BOOL captureErrors);
  virtual ~CChildProcess() = default;

  void SetCommandLine(std::string_view commandLine) { m_commandLine = std::string(commandLine); }
  // Written to the child's input when input is sent; the input is closed after it.
  void SetInputText(std::string_view text) { m_input = std::string(text); }

  // TRUE when the process was started (and has ended); FALSE when it or a pipe could not be made.
  platform::BOOL Run();
  platform::DWORD GetExitCode() const { return m_exitCode; }
  const std::string& GetOutput() const { return m_output; }
  // What the child wrote to its error output, kept only when it exited with a nonzero code.
  const std::string& GetErrorOutput() const { return m_errors; }

 private:
  platform::DWORD m_exitCode = 0;
  bool m_sendInput;
  bool m_captureOutput;
  bool m_captureErrors;
  std::string m_input;
  std::string m_commandLine;
  std::string m_output;
  std::string m_errors;
};
