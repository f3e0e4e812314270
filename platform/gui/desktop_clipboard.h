#pragma once
// Offers the process clipboard to the desktop. After each change its text (CF_TEXT) goes out as
// text and its picture as an image (PNG among the desktop's picture types): a DIB or bitmap at
// its own size, a metafile rendered over white at its own size (an enhanced metafile is recorded
// at the screen's size, a metafile picture at its extent). Drawing objects taken off the
// clipboard are deleted here. Main thread, with wx running.
namespace platform {

void InstallDesktopClipboard();
void RemoveDesktopClipboard();

}  // namespace platform
