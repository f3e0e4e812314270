#include "platform/process/desktop_file_types.h"

#include <filesystem>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_user_dirs.h"

namespace platform {

namespace {

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A program path as an Exec key holds it: quoted, with the characters the quoting reserves
// escaped.
std::string ExecQuoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Written whole under a temporary name, then renamed into place.
bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  AtomicFile file(path.string(), path.filename().string() + ".tmp");
  if (!file.Open() || !file.Write(text)) {
    SetLastError(ERROR_CANTWRITE);
    return false;
  }
  return file.Commit() != FALSE;
}

// Runs a desktop tool when it is installed, with those variables set ("NAME=value", through env);
// its failure leaves our files in place.
void RunToolIfPresent(const std::vector<std::string>& arguments, const std::vector<std::string>& variables = {}) {
  if (ResolveProgram(arguments.front()).empty()) return;
  std::vector<std::string> command;
  if (!variables.empty()) {
    command.push_back("env");
    command.insert(command.end(), variables.begin(), variables.end());
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessStartInfo info;
  info.commandLine = BuildCommandLine(command);
  info.pipeOutput = true;
  info.pipeErrors = true;
  std::unique_ptr<Process> tool = Process::Start(info);
  std::string output;
  std::string errors;
  if (tool) tool->Communicate({}, &output, &errors);
}

}  // namespace

BOOL RegisterDesktopFileTypes(const std::string& packageName, const std::vector<DesktopFileType>& types,
                              const DesktopApplication& application) {
  const std::filesystem::path dataHome = XdgDataHome();
  std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  std::string mimeTypes;
  for (const DesktopFileType& type : types) {
    package += "  <mime-type type=\"" + XmlEscaped(type.mimeType) + "\">\n";
    package += "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
    for (const std::string& glob : type.globs) package += "    <glob pattern=\"" + XmlEscaped(glob) + "\"/>\n";
    package += "  </mime-type>\n";
    mimeTypes += type.mimeType + ";";
  }
  package += "</mime-info>\n";
  if (!WriteWhole(dataHome / "mime" / "packages" / (packageName + ".xml"), package)) return FALSE;

  std::string exec = ExecQuoted(application.programPath);
  for (const std::string& argument : application.argumentsBeforeFile) exec += " " + ExecQuoted(argument);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + application.name + "\nExec=" + exec +
                            " %f\nMimeType=" + mimeTypes + "\nTerminal=false\nNoDisplay=true\n";
  if (!WriteWhole(dataHome / "applications" / application.desktopId, entry)) return FALSE;

  RunToolIfPresent({"update-mime-database", (dataHome / "mime").string()});
  RunToolIfPresent({"update-desktop-database", (dataHome / "applications").string()});
  // xdg-mime keeps the default in $XDG_CONFIG_HOME/mimeapps.list: it is told our config folder, so
  // under a state root it writes the root's home, not the one HOME names.
  for (const DesktopFileType& type : types)
    RunToolIfPresent({"xdg-mime", "default", application.desktopId, type.mimeType}, {"XDG_CONFIG_HOME=" + XdgConfigHome()});
  return TRUE;
}

}  // namespace platform
