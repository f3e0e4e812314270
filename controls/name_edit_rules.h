#pragma once
// The characters a name typed into the search dialog's edit may not hold; the edit refuses them
// with a beep.
namespace harrowg9 {

// " , / < > \ |
bool IsRefusedNameCharacter(int character);

}  // namespace harrowg9
