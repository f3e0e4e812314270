/*
 * Walks a menu tree depth first and sets the GTK flag on each entry that has a valid picture.
 */
#include "platform/gui/menu_pictures.h"

#include <glib-object.h>
#include <wx/menu.h>

namespace platform {

void ShowMenuPictures(wxMenu& menu) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (wxMenu* submenu = item->GetSubMenu()) ShowMenuPictures(*submenu);
    GObject* entry = G_OBJECT(item->GetMenuItem());
    if (entry == nullptr || !item->GetBitmap().IsOk()) continue;
    // Looked up first because setting a property the entry's class lacks makes GLib log a warning.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(entry), "always-show-image") != nullptr)
      g_object_set(entry, "always-show-image", gboolean{1}, nullptr);
  }
}

}  // namespace platform
