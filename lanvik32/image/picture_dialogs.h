#pragma once
// The library's small questions while it loads or writes a picture: a render size ("Define Area
// Size"), a frame number ("Enter Frame"), a Photo CD resolution ("Select Size") and whether to
// replace an existing file ("Confirm File Replace"). The window binding installs dialogs; tests
// install scripted answers; without either each question takes the answer its dialog opens with
// (the replace question answers "&No", so nothing is replaced unasked).
#include <functional>
#include <string>
#include <vector>

namespace lanvik32 {

// Results of the replace question, also the replace modes a caller keeps across a series.
inline constexpr int kReplaceCancel = 0;
inline constexpr int kReplaceYes = 1;
inline constexpr int kReplaceYesToAll = 2;
inline constexpr int kReplaceNo = 3;

struct ReplaceQuestion {
  std::string targetPath;  // "Replace:"
  std::string targetDetails;  // its size, date and time
  std::string sourcePath;  // "With:"
  std::string sourceDetails;
};

class PictureDialogs {
 public:
  virtual ~PictureDialogs() = default;
  // OK with the two edits' texts, false for Cancel; the edits open with the values given.
  virtual bool AskAreaSize(std::string& width, std::string& height) = 0;
  // Offers texts to `accept` until it takes one (OK closes) or the user cancels (false).
  virtual bool AskFrameNumber(const std::function<bool(const std::string&)>& accept) = 0;
  // The chosen line's index (-1: none chosen) on OK, false for Cancel.
  virtual bool ChooseSize(const std::vector<std::string>& lines, int& chosen) = 0;
  // kReplaceYes, kReplaceYesToAll, kReplaceNo or kReplaceCancel.
  virtual int ConfirmReplace(const ReplaceQuestion& question) = 0;
};

// The dialogs in use (null: the opening answers); the caller keeps them alive while installed.
void SetPictureDialogs(PictureDialogs* dialogs);

// The questions as the library asks them, with the settings block's fields. 1 for OK, 0 for
// Cancel.
// The preview area's size (the screen's when either side is 0) into PreviewAreaWidth/Height and
// SourceWidth/Height.
int ShowAreaSizeDialog();
// A frame number from 0 to `largest` into WorkPosition; a larger one shows 498 and asks again.
int ShowEnterFrameDialog(unsigned largest);
// A Photo CD resolution (1 to 6) into PcdResolution.
int ShowSelectSizeDialog();
// The replace question's answer; ReplaceCancelled is set to 1 on Cancel.
int ShowConfirmReplaceDialog(const std::string& source, const std::string& target);

}  // namespace lanvik32
