#pragma once
// The decryption-code question of a listed entry as the restore's "Decryption Code" dialog.

namespace harrowg9 {

// Installed once at start-up of a program with windows.
void InstallEntryCodeQuestion();

}  // namespace harrowg9
