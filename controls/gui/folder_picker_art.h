#pragma once
// The folder pickers' pictures, drawn here: the drive and folder images of their trees and the
// create-folder button's bitmap. Main thread only.
#include <wx/bitmap.h>
#include <wx/imaglist.h>

namespace harrowg9 {

// Image indexes of FolderTreeImages.
enum FolderTreeImage { kRemovableImage, kFixedImage, kNetworkImage, kCdImage, kClosedFolderImage, kOpenFolderImage };

// 16-pixel images in FolderTreeImage order; the caller owns the list.
wxImageList* FolderTreeImages();
// The tick boxes of the multiple-folder choice: unticked, then ticked; 16-pixel images.
wxImageList* TickImages();
// The create-folder button's 19x18 picture: a folder with a spark.
wxBitmap CreateFolderBitmap();

}  // namespace harrowg9
