#pragma once
// Gives the drawing layer what the display says: the theme's colours for the system colour
// slots and the screen's size, resolution and depth. Called once wx is up.
namespace platform {

void ApplyDisplayTheme();

}  // namespace platform
