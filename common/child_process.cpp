#include "common/child_process.h"

#include "platform/process/process.h"

CChildProcess::CChildProcess(platform::BOOL sendInput, platform::BOOL captureOutput,
                             platform::BOOL captureErrors)
    : m_sendInput(sendInput != platform::FALSE),
      m_captureOutput(captureOutput != platform::FALSE),
      m_captureErrors(captureErrors != platform::FALSE) {}

platform::BOOL CChildProcess::Run() {
  m_output.clear();
  m_errors.clear();
  platform::ProcessStartInfo info;
  info.commandLine = m_commandLine;
  // Every stream gets a pipe, also those not asked for: the child then reads an empty input
  // instead of waiting on the caller's, and what it writes unasked goes nowhere.
  info.pipeInput = info.pipeOutput = info.pipeErrors = true;
  info.hidden = true;
  const std::unique_ptr<platform::Process> child = platform::Process::Start(info);
  if (!child) return platform::FALSE;
  std::string errors;
  // The pipes are drained together, so a child filling one never blocks on it.
  child->Communicate(m_sendInput ? std::string_view(m_input) : std::string_view(),
                     m_captureOutput ? &m_output : nullptr, m_captureErrors ? &errors : nullptr);
  child->Wait(platform::INFINITE);
  m_exitCode = child->ExitCode();
  if (m_exitCode != 0 && m_captureErrors) m_errors = std::move(errors);
  return platform::TRUE;
}
