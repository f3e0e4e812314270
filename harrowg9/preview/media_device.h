#pragma once
// The video device of the media previews. This platform plays no media through it, so opening
// and closing it have nothing to do.

namespace harrowg9 {

// Called once at start-up; 1, as the device needs nothing here.
int OpenAviVideoDevice();
// Called once at exit.
void CloseAviVideoDevice();

}  // namespace harrowg9
