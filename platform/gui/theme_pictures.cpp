#include "platform/gui/theme_pictures.h"

#include <gtk/gtk.h>
#include <wx/image.h>

namespace platform {

namespace {

// The theme's picture for `name` as its file holds it: of `size` pixels, or the smallest larger
// one the theme has, or failing that its largest; null when the theme has none.
GdkPixbuf* LoadNearestPicture(GtkIconTheme& theme, const std::string& name, int size) {
  // Asked for twice the size, the theme answers with a larger picture where it has one.
  for (const int asked : {size, 2 * size}) {
    GtkIconInfo* info = gtk_icon_theme_lookup_icon(&theme, name.c_str(), asked, static_cast<GtkIconLookupFlags>(0));
    if (info == nullptr) return nullptr;
    const int found = gtk_icon_info_get_base_size(info);
    GdkPixbuf* picture = nullptr;
    // A scalable picture (0) is drawn at the size asked for.
    if (found == 0 || found >= size || asked != size) picture = gtk_icon_info_load_icon(info, nullptr);
    g_object_unref(info);
    if (picture != nullptr) return picture;
  }
  return nullptr;
}

wxImage ImageOf(GdkPixbuf& picture) {
  const int width = gdk_pixbuf_get_width(&picture);
  const int height = gdk_pixbuf_get_height(&picture);
  const int channels = gdk_pixbuf_get_n_channels(&picture);
  const int stride = gdk_pixbuf_get_rowstride(&picture);
  const bool alpha = gdk_pixbuf_get_has_alpha(&picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(&picture);
  wxImage image(width, height, false);
  image.InitAlpha();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* pixel = pixels + y * stride + x * channels;
      image.SetRGB(x, y, pixel[0], pixel[1], pixel[2]);
      image.SetAlpha(x, y, alpha ? pixel[3] : 255);
    }
  }
  return image;
}

}  // namespace

wxBitmap ThemePicture(const std::string& name, int size) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (theme == nullptr || name.empty() || size <= 0) return wxNullBitmap;
  GdkPixbuf* picture = LoadNearestPicture(*theme, name, size);
  if (picture == nullptr) return wxNullBitmap;
  wxImage image = ImageOf(*picture);
  g_object_unref(picture);
  if (image.GetWidth() != size || image.GetHeight() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image, 32);
}

}  // namespace platform
