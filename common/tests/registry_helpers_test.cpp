/*
 * Checks how texts and numbers are kept in the registry, how values are mirrored per user, and how
 * the program's file types are registered there and with the desktop. The raw registry calls stand
 * beside the helpers to plant values of other types and to see what type a helper stored. The file
 * type tests then read the resulting desktop files and ask xdg-mime what it makes of them. The
 * mirror user name and the environment are shared by the whole process, so a test that changes
 * them sets them back.
 */
#include "common/registry_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/file_types.h"
#include "hgtest/test_root.h"
#include "platform/process/process.h"
#include "platform/process/shell_user_dirs.h"

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// Stores a value of a chosen type, which the helpers cannot do. A failed ASSERT leaves only this
// function, so the calling test runs on.
void SetRaw(platform::HKEY root, const char* subKey, const char* value, platform::DWORD type, const void* data,
            platform::DWORD size) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(root, subKey, platform::KEY_ALL_ACCESS, &key), 0);
  ASSERT_EQ(platform::RegSetValueEx(key, value, type, static_cast<const platform::BYTE*>(data), size), 0);
  platform::RegCloseKey(key);
}

TEST(RegistryHelpers, TextsAndNumbersByType) {
  WriteRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Name", "value");
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Name"), "value");
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Missing", "Name"), "");
  // The size counts the terminator: six characters and one zero. The text reader takes plain
  // strings only, so this type reads as empty instead of being expanded.
  SetRaw(HKEY_CURRENT_USER, "Software\\Test", "Expand", platform::REG_EXPAND_SZ, "%HOME%", 7);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Expand"), "");

  // A DWORD another program wrote reads back as the same number.
  const platform::DWORD other = 0x12345678;
  SetRaw(HKEY_CURRENT_USER, "Software\\Test", "Dword", platform::REG_DWORD, &other, 4);
  EXPECT_EQ(ReadRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "Dword", -1), 0x12345678);
  EXPECT_EQ(ReadRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "None", -1), -1);
  // The type is not checked: the first four bytes of the text, 76 61 6C 75, are taken low byte
  // first.
  EXPECT_EQ(ReadRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "Name", -1), 0x756C6176);  // "valu"

  EXPECT_EQ(WriteRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "Count", -2), 1);
  platform::DWORD type = 0;
  platform::HKEY key = nullptr;
  // The type is read with the raw calls because ReadRegistryInt gives the same number for a DWORD
  // and for binary data.
  ASSERT_EQ(platform::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test", platform::KEY_READ, &key), 0);
  EXPECT_EQ(platform::RegQueryValueEx(key, "Count", &type, nullptr, nullptr), 0);
  platform::RegCloseKey(key);
  EXPECT_EQ(type, platform::REG_BINARY);
  EXPECT_EQ(ReadRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "Count", 0), -2);
  // Writing a number needs an existing key and answers 0 without one, whereas the text written at
  // the start of this test created its key.
  EXPECT_EQ(WriteRegistryInt(HKEY_CURRENT_USER, "Software\\NotThere", "Count", 1), 0);

  // Here 0 means success, as in the registry calls; WriteRegistryInt above answers 1 for it.
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER, "Software\\Test", "Count"), 0);
  EXPECT_EQ(ReadRegistryInt(HKEY_CURRENT_USER, "Software\\Test", "Count", 7), 7);
  // An empty name answers 0 although this test wrote no default value, while a named value that is
  // already gone gives the error below.
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER, "Software\\Test", ""), 0);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER, "Software\\Test", "Count"), platform::ERROR_FILE_NOT_FOUND);
}

TEST(RegistryHelpers, UserMirrorsCreateOnlyForTexts) {
  // The name becomes the last part of the mirror key: history for ann is kept under history\ann.
  // The order below matters, since the first number must meet no key and the second the one the
  // text has made.
  SetMirrorUserName("ann");
  // A number for a user without a mirror key is not stored; a text creates the key.
  EXPECT_EQ(WriteUserMachineInt("history", "sort", 3), 0);
  EXPECT_EQ(GetUserMachineInt("history", "sort", -1), -1);
  WriteUserMachineString("history", "view", "list");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "history\\ann", "view"), "list");
  EXPECT_EQ(WriteUserMachineInt("history", "sort", 3), 1);
  EXPECT_EQ(GetUserMachineInt("history", "sort", -1), 3);
  EXPECT_EQ(GetUserMachineString("history", "none", "fallback"), "fallback");

  WriteUserMachineString(kProductKey, "Log Folder Path", "D:\\Logs");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kProductKey) + "\\ann", "Log Folder Path"), "D:\\Logs");
  // The name is shared state and would otherwise send the user values of later tests in this
  // process to ann's keys.
  SetMirrorUserName("");

  // Product values go below kProductKey without the caller naming it; the raw read two lines on
  // shows the full key.
  WriteProductMachineString("Notification", "Server", "mail");
  EXPECT_EQ(GetProductMachineString("Notification", "Server", "x"), "mail");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kProductKey) + "\\Notification", "Server"), "mail");
  EXPECT_EQ(GetProductMachineString("Notification", "Port", "25"), "25");
}

TEST(FileTypes, RegistrationTakesTheExtensionsBack) {
  RegisterFileTypeClass();
  const std::string command = ReadRegistryString(HKEY_CLASSES_ROOT, "Harrowgleam\\shell\\open\\command", "");
  // The quotes around %1 keep a path with spaces in one argument.
  EXPECT_TRUE(command.ends_with(" \"%1\"")) << command;
  EXPECT_TRUE(ReadRegistryString(HKEY_CLASSES_ROOT, "Harrowgleam\\DefaultIcon", "").ends_with(",1"));
  EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, "Harrowgleam", ""), "Harrowgleam File");

  // Both extensions have to name the class. The answer is no with neither set, with .hgz held by
  // another program, and still no with a name that differs only in case, until
  // RegisterFileExtensions writes both.
  EXPECT_FALSE(AreFileTypesRegistered());
  WriteRegistryString(HKEY_CLASSES_ROOT, ".hgs", "", "Harrowgleam");
  WriteRegistryString(HKEY_CLASSES_ROOT, ".hgz", "", "OtherProgram");
  EXPECT_FALSE(AreFileTypesRegistered());
  WriteRegistryString(HKEY_CLASSES_ROOT, ".hgz", "", "harrowgleam");
  EXPECT_FALSE(AreFileTypesRegistered());
  RegisterFileExtensions();
  EXPECT_TRUE(AreFileTypesRegistered());
}

// Gives what xdg-mime printed without its closing line breaks, so it can be compared with a bare
// name. An empty text means that the tool did not start or could not be read. Error output is
// collected and dropped.
std::string RunXdgMime(const std::string& arguments) {
  platform::ProcessStartInfo info;
  info.commandLine = "xdg-mime " + arguments;
  info.pipeOutput = true;
  info.pipeErrors = true;
  std::unique_ptr<platform::Process> tool = platform::Process::Start(info);
  std::string output;
  std::string errors;
  if (!tool || !tool->Communicate({}, &output, &errors)) return {};
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

TEST(FileTypes, TheDesktopOpensTaskScriptsWithTheProgram) {
  RegisterFileExtensions();
  const std::string dataHome = platform::XdgDataHome();
  const std::string package = hgtest::ReadFile(dataHome + "/mime/packages/harrowgleam.xml");
  EXPECT_NE(package.find("<glob pattern=\"*.hgs\"/>"), std::string::npos);
  const std::string entry = hgtest::ReadFile(dataHome + "/applications/harrowg9.desktop");
  EXPECT_NE(entry.find("MimeType=application/x-harrowgleam-task;application/x-harrowgleam-archive;"),
            std::string::npos);
  // The program and the switch are quoted but %f is not, since the Desktop Entry rules allow no
  // field code inside a quoted argument.
  EXPECT_NE(entry.find("/Harrowg9\" \"/open\" %f"), std::string::npos) << entry;
  // The skip comes after the checks of the written files, so those run on machines without the
  // tool as well.
  if (!hgtest::HaveProgram("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
  EXPECT_EQ(RunXdgMime("query default application/x-harrowgleam-task"), "harrowg9.desktop");
  if (hgtest::HaveProgram("update-mime-database") && hgtest::HaveProgram("gio")) {
    // The generic desktop tells types by content (file); GNOME's asks the MIME database by name.
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    const std::string script = hgtest::MakeTempDir("types") + "/nightly.hgs";
    // The content begins like a zip archive, so the task type can only have come from the name.
    hgtest::WriteFile(script, "PK");
    EXPECT_EQ(RunXdgMime("query filetype " + script), "application/x-harrowgleam-task");
    unsetenv("XDG_CURRENT_DESKTOP");
  }
}

// Under a state root the default application goes to the root's home even when HOME and the
// XDG folders name another (the real home of whoever ran the installer).
TEST(FileTypes, TheDefaultApplicationIsKeptInTheRootsHomeWhateverHomeSays) {
  if (!hgtest::HaveProgram("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
  // Taken before the variables change: it is both the value to restore and the place where the
  // entry is looked for.
  const std::string rootsConfig = platform::XdgConfigHome();
  const std::string outside = hgtest::MakeTempDir("outside-home");
  // Held as a string of its own, because setenv may invalidate the text getenv points to.
  const std::string savedHome = std::getenv("HOME");
  setenv("HOME", outside.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (outside + "/.config").c_str(), 1);
  RegisterFileExtensions();
  setenv("HOME", savedHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", rootsConfig.c_str(), 1);
  // Both sides are checked: nothing may appear in the outside home, and the entry must be in the
  // root's own list.
  EXPECT_FALSE(std::filesystem::exists(outside + "/.config/mimeapps.list"));
  EXPECT_NE(hgtest::ReadFile(rootsConfig + "/mimeapps.list").find("application/x-harrowgleam-task=harrowg9.desktop"),
            std::string::npos);
}

}  // namespace
