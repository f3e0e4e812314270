#pragma once
// "CD/DVD Drive and Disc" of the kit (dialog 30348): a writer's speeds, the
// disc in it and what it reads and writes. It changes nothing.
namespace harrowg9 {

void RunKitDeviceInfoDialog();

}  // namespace harrowg9
