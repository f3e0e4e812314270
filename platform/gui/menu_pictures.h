#pragma once
// Menus whose entries carry pictures show them whatever the desktop says: GTK hides menu
// pictures unless told otherwise for each entry.
class wxMenu;

namespace platform {

// Every entry of `menu` and its submenus that has a picture shows it. Call once the menu is built.
void ShowMenuPictures(wxMenu& menu);

}  // namespace platform
