// The general preview's commands: the picture commands, copy, find, text size, refresh and the
// hand-over to the hex view or to the file's own program.
#include <algorithm>

#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/preview/find_settings.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/preview/preview_routing.h"
#include "harrowg9/preview/viewers/general_preview.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_beep.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// Zooming in multiplies by this and zooming out by its inverse, so one step each way brings a
// picture back to about its former size.
constexpr float kZoomStep = 1.5f;
constexpr platform::UINT kNotFoundText = 468;
// Text heights are in twips, 20 to a point: steps of 2 points between 6 and 128 points, starting
// from 10. From 200, two steps down reach 120 and a third is refused; 59 steps up end exactly on
// 2560.
constexpr int kTextStepTwips = 40;
constexpr int kSmallestTextTwips = 120;
constexpr int kLargestTextTwips = 2560;
constexpr int kDefaultTextTwips = 200;

}  // namespace

// OnCommand asks this before it acts, so a case that needs the state also guards the dereferences
// in its command. Cases that can be true without a state leave the null check to OnCommand or to
// the method it calls.
bool GeneralPreview::IsCommandEnabled(platform::UINT id) const {
  const PreviewState* s = state_;
  // With no state the code is 0, so the range test for the hex window fails on its first
  // comparison and s is not read through a null pointer.
  const int code = s != nullptr ? s->TypeCode : 0;
  const bool picture = Picture() != nullptr && s->MediaPlaying == 0 && code >= 200 && code <= 299;
  const bool richEdit = s != nullptr && s->DisplayKind == kDisplayRichEdit && s->ContentWindow != 0;
  const bool movie = PlaysInMovieControl();
  switch (id) {
    case ID_SCALE_IMAGE: return picture && !selectMode_ && !(s->AnimatedGif == 1 && code == 201);
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT: return picture && s->FitToWindow == 0 && !selectMode_;
    // The selection frame is kept in picture pixels, reckoned as mouse position plus scroll
    // offset, and that only holds at scale 1 without fitting. Scaling, zooming, rotating and
    // flipping are off in select mode, so the scale cannot change under a frame.
    case ID_SELECT_AREA: return picture && s->FitToWindow == 0 && s->ZoomFactorX == 1.0f;
    case ID_CROP: return picture && selectMode_;
    case ID_ROTATE_RIGHT:
    case ID_FLIP_HORIZONTALLY:
    case ID_FLIP_VERTICALLY: return picture && !selectMode_;
    // Outside codes 100 to 199 a filled AuxDib is the picture that ReplacePicture put aside.
    // Within that range its presence does not count as something to undo; the play and stop cases
    // below test the same field for flic_.
    case ID_UNDO_TRANSFORM: return s != nullptr && s->AuxDib != nullptr && (code < 100 || code > 199);
    // A sound has nothing to copy, in the movie control too.
    case ID_PREVIEW_COPY: return s != nullptr && code != 104 && code != 105 && (!movie || ShowsVideoFrame());
    case ID_PRINT_THRU_APPLICATION: return s != nullptr;
    case ID_PREVIEW_PRINT: return true;
    case ID_OPEN_APPLICATION:
    case ID_PREVIEW_REFRESH:
    case ID_WORD_WRAP: return true;
    case ID_NEW_HEX_WINDOW: return !(code >= 100 && code <= 199 && s->MediaOpen != 0);
    case ID_FIND_TEXT: return richEdit || (code == kWebBrowserCode && requestedCode_ == 307);
    case ID_FIND_NEXT: {
      // The text lies in the host's settings block, not in this object, so it outlasts a refresh.
      // SearchText fills it; until then there is nothing to repeat.
      const ViewerSettingsBlock* settings = PreviewHost().settings;
      return richEdit && settings != nullptr && settings->FindText[0] != '\0';
    }
    case ID_TEXT_TOP: return richEdit && platform::SendMessage(s->ContentWindow, platform::EM_GETLINECOUNT, 0, 0) > 0;
    case ID_TEXT_BOTTOM: return richEdit;
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE: return richEdit || code == 7 || (code == kWebBrowserCode && requestedCode_ == 307);
    case ID_MEDIA_PLAY:
      return movie ? s->MediaOpen != 0 && s->MediaPlaying == 0
                   : flic_ != nullptr && s->AuxDib != nullptr && s->MediaPlaying == 0;
    case ID_MEDIA_PAUSE: return (movie || flic_ != nullptr) && s->MediaPlaying != 0;
    case ID_MEDIA_STOP: return movie ? s->MediaOpen != 0 : flic_ != nullptr && s->AuxDib != nullptr;
    case ID_MEDIA_SOUND: return movie;
    default: return false;
  }
}

// Pictures and rich edit text are ruled out first, whatever their type code; only then does the
// code decide.
bool GeneralPreview::PrintsFromFile() const {
  if (state_ == nullptr || Picture() != nullptr || state_->DisplayKind == kDisplayRichEdit) return false;
  const int code = state_->TypeCode;
  return code == 1 || code == 2 || code == 5 || (code >= 20 && code <= 26) || (code >= 80 && code <= 99);
}

bool GeneralPreview::IsCommandChecked(platform::UINT id) const {
  if (id == ID_SCALE_IMAGE) return state_ != nullptr && state_->FitToWindow != 0;
  if (id == ID_SELECT_AREA) return selectMode_;
  if (id == ID_WORD_WRAP) return state_ != nullptr && state_->WrapToWindow != 0;
  // The stored option is the negative one: soundOff 0 shows the sound command as checked.
  if (id == ID_MEDIA_SOUND) return PlaysInMovieControl() && GetPreviewProcessOptions().block.soundOff == 0;
  return false;
}

void GeneralPreview::OnCommand(platform::UINT id) {
  // This command is posted by Refresh and is unknown to IsCommandEnabled, which would answer
  // false, so it has to be handled before that test.
  if (id == ID_REOPEN_AFTER_REFRESH) {
    ReopenAfterRefresh();
    return;
  }
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case ID_SCALE_IMAGE:
      state_->FitToWindow = state_->FitToWindow ? 0 : 1;
      // A fitted picture needs no scroll range. Leaving the fitted view starts again at scale 1,
      // so the scroll sizes are the plain picture sizes and any earlier zoom is dropped.
      if (state_->FitToWindow) {
        site_.SetScrollSizes(0, 0);
      } else {
        state_->ZoomFactorX = 1.0f;
        site_.SetScrollSizes(state_->ImageRight, state_->ImageBottom);
      }
      site_.Repaint();
      break;
    case ID_ZOOM_IN: ZoomBy(kZoomStep); break;
    case ID_ZOOM_OUT: ZoomBy(1.0f / kZoomStep); break;
    case ID_SELECT_AREA: ToggleSelectMode(); break;
    case ID_CROP:
    case ID_ROTATE_RIGHT:
    case ID_FLIP_HORIZONTALLY:
    case ID_FLIP_VERTICALLY: Transform(id); break;
    case ID_UNDO_TRANSFORM: Undo(); break;
    case ID_PREVIEW_COPY: CopyPicture(); break;
    case ID_PRINT_THRU_APPLICATION: PrintFileWithShell(state_->PreviewPath); break;
    case ID_OPEN_APPLICATION:
      // The command is enabled without a state too, so the pointer is tested here. The word wrap
      // case does the same.
      if (state_ != nullptr) OpenWithAssociatedProgram(state_->PreviewPath);
      break;
    case ID_NEW_HEX_WINDOW: NewHexWindow(); break;
    case ID_PREVIEW_REFRESH: Refresh(); break;
    case ID_FIND_NEXT: FindRTF(window_); break;
    case ID_TEXT_TOP:
    case ID_TEXT_BOTTOM: {
      // The caret goes to the first or last character and is scrolled into view.
      platform::CHARRANGE at = id == ID_TEXT_TOP ? platform::CHARRANGE{0, 0} : platform::CHARRANGE{-1, -1};
      if (id == ID_TEXT_BOTTOM) {
        const auto length = platform::SendMessage(state_->ContentWindow, platform::WM_GETTEXTLENGTH, 0, 0);
        at = platform::CHARRANGE{static_cast<platform::LONG>(length), static_cast<platform::LONG>(length)};
      }
      // Equal ends place the caret without selecting anything, so this also drops a selection the
      // user had made.
      platform::SendMessage(state_->ContentWindow, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&at));
      platform::SendMessage(state_->ContentWindow, platform::EM_SCROLLCARET, 0, 0);
      break;
    }
    case ID_WORD_WRAP:
      if (state_ != nullptr) {
        state_->WrapToWindow = state_->WrapToWindow ? 0 : 1;
        // A rich edit window that is already open gets its new width at once; for other kinds only
        // the flag changes.
        if (state_->DisplayKind == kDisplayRichEdit) SetEditWidth(window_, state_->ContentWindow);
      }
      break;
    case ID_MEDIA_PLAY:
    case ID_MEDIA_PAUSE:
    case ID_MEDIA_STOP:
      // A flic_ player takes the three commands itself; the site's movie control gets them only
      // when there is no such player.
      if (flic_ != nullptr) {
        if (id == ID_MEDIA_PLAY) flic_->Play();
        else if (id == ID_MEDIA_PAUSE) flic_->Pause();
        else flic_->Stop();
      } else if (PlaysInMovieControl()) {
        site_.MovieCommand(id);
      }
      break;
    case ID_MEDIA_SOUND: {
      // The choice outlives the file: it is the "Sound off" preview option.
      PreviewProcessOptions options = GetPreviewProcessOptions();
      // The changed copy goes to the process options first, which IsCommandChecked reads, then to
      // the stored setting, and last the movie control is told. The control therefore finds the
      // new value if it asks for the options.
      options.block.soundOff = options.block.soundOff != 0 ? 0 : 1;
      SetPreviewProcessOptions(options);
      WriteSetting(settings::kSoundOff, options.block.soundOff);
      site_.MovieCommand(id);
      break;
    }
    case ID_INCREASE_FONT_SIZE: ChangeTextSize(1); break;
    case ID_DECREASE_FONT_SIZE: ChangeTextSize(-1); break;
    default: break;
  }
}

void GeneralPreview::ZoomBy(float factor) {
  // The one factor serves both directions, so the proportions stay. A 600 by 400 picture at scale
  // 1 gets scroll sizes of 900 by 600 after one step in; fractions are cut off.
  state_->ZoomFactorX *= factor;
  site_.SetScrollSizes(static_cast<int>(state_->ImageRight * state_->ZoomFactorX),
                       static_cast<int>(state_->ImageBottom * state_->ZoomFactorX));
  site_.Repaint();
}

void GeneralPreview::ShowPictureStatus() {
  // Either part may be absent, and then the text already in that status field stays.
  const PreviewStatusTexts texts = StatusTextsFor(*state_);
  if (texts.part1) site_.SetStatusText(1, *texts.part1);
  if (texts.part2) site_.SetStatusText(2, *texts.part2);
}

void GeneralPreview::ShowSelectionStatus() {
  char text[96];
  // Shows the corner and then the size, not the second corner: a frame from (10, 20) to (110, 70)
  // reads "(10, 20) (100, 50)".
  std::snprintf(text, sizeof text, "(%u, %u) (%lu, %lu)", static_cast<unsigned>(selection_.left),
                static_cast<unsigned>(selection_.top), static_cast<unsigned long>(selection_.right - selection_.left),
                static_cast<unsigned long>(selection_.bottom - selection_.top));
  site_.SetStatusText(2, text);
}

void GeneralPreview::ToggleSelectMode() {
  selectMode_ = !selectMode_;
  if (selectMode_) {
    const platform::POINT scroll = site_.ScrollPosition();
    const platform::SIZE client = site_.ClientSize();
    // The first frame is half the picture or half the window, whichever is smaller, and at least
    // one pixel. With a picture of 800 by 600, a client area of 500 by 400 and scroll offset (100,
    // 50), it is 250 by 200 and runs from (100, 50) to (350, 250).
    const int width = std::max(1, std::min<int>(state_->ImageRight / 2, client.cx / 2));
    const int height = std::max(1, std::min<int>(state_->ImageBottom / 2, client.cy / 2));
    selection_ = platform::RECT{scroll.x, scroll.y, scroll.x + width, scroll.y + height};
    handleMask_ = 7;
    ShowSelectionStatus();
  } else {
    handleMask_ = 0;
    // Ending a drag here keeps a later mouse move from changing a frame that is no longer in use.
    dragging_ = false;
    ShowPictureStatus();
  }
  site_.Repaint();
}

void GeneralPreview::OnButtonDown(int x, int y) {
  if (!selectMode_) return;
  const platform::POINT scroll = site_.ScrollPosition();
  // From window to picture coordinates, the system in which selection_ is held.
  const int px = x + scroll.x;
  const int py = y + scroll.y;
  const bool left = px <= selection_.right / 2;
  const bool top = py <= selection_.bottom / 2;
  grabbed_ = left ? (top ? 1 : 4) : (top ? 2 : 6);
  dragging_ = true;
  lastPoint_ = platform::POINT{px, py};
}

void GeneralPreview::OnMouseMove(int x, int y) {
  if (!dragging_ || !selectMode_) return;
  const platform::POINT scroll = site_.ScrollPosition();
  // The pointer may leave the picture during a drag; clamping keeps the dragged edges on it.
  const int px = std::clamp(x + scroll.x, state_->ImageLeft, state_->ImageRight);
  const int py = std::clamp(y + scroll.y, state_->ImageTop, state_->ImageBottom);
  const int width = selection_.right - selection_.left;
  const int height = selection_.bottom - selection_.top;
  // The values come from OnButtonDown: 1 moves the frame, 2 drags the right edge, 4 the bottom
  // edge, and 6 both at once.
  switch (grabbed_) {
    case 1: {
      // The whole frame moves with its size kept, inside the picture.
      const int left = std::clamp(px, state_->ImageLeft, std::max(state_->ImageLeft, state_->ImageRight - width));
      const int top = std::clamp(py, state_->ImageTop, std::max(state_->ImageTop, state_->ImageBottom - height));
      selection_ = platform::RECT{left, top, left + width, top + height};
      break;
    }
    // The edge may be dragged past the left one. The inverted frame is kept as it is, and
    // Transform and CopyPicture test for it before they crop.
    case 2: selection_.right = px; break;
    case 4: selection_.bottom = py; break;
    case 6:
      selection_.right = px;
      selection_.bottom = py;
      break;
    default: break;
  }
  lastPoint_ = platform::POINT{px, py};
  ShowSelectionStatus();
  site_.Repaint();
}

void GeneralPreview::OnButtonUp() { dragging_ = false; }

// Works in two stages: a compressed picture is replaced by its expanded form, then the transform
// makes a new block that ReplacePicture takes over. A failure in either stage returns early and
// leaves a usable picture in ContentDib.
void GeneralPreview::Transform(platform::UINT id) {
  platform::HGLOBAL picture = state_->ContentDib;
  {
    // The inner braces end the lock before ContentDib may be freed below.
    lanvik32::LockedDib locked(picture);
    if (!locked) return;
    if (locked.Layout().compression != 0) {
      // Transforms work on rows: a compressed picture is first expanded at its own depth.
      if (ViewerSettingsBlock* settings = PreviewHost().settings) {
        settings->TargetCompression = 0;
        settings->TargetBitDepth = locked.Layout().bitCount;
      }
      platform::HGLOBAL expanded = ConvertDibForDisplay(picture, 0, locked.Layout().bitCount);
      if (expanded == nullptr) return;
      picture = expanded;
    }
  }
  if (picture != state_->ContentDib) {
    // The expanded block becomes the shown picture even if the transform then fails or the
    // selection is empty. It is also what a first transform puts aside for undo.
    platform::GlobalFree(state_->ContentDib);
    state_->ContentDib = picture;
  }
  platform::HGLOBAL result = nullptr;
  switch (id) {
    case ID_CROP: {
      // An empty or inverted selection crops nothing.
      if (selection_.right <= selection_.left || selection_.bottom <= selection_.top) return;
      result = MyCropDIB(picture, selection_);
      break;
    }
    case ID_ROTATE_RIGHT: result = RotateDIB(picture); break;
    case ID_FLIP_HORIZONTALLY: result = FlipHDIB(picture); break;
    case ID_FLIP_VERTICALLY: result = FlipDibRows(picture); break;
    default: break;
  }
  if (result == nullptr) return;
  ReplacePicture(result, id == ID_CROP);
}

// Takes ownership of the new block. If A is rotated to B and then flipped to C, AuxDib keeps A, B
// is freed and ContentDib is C, so one undo goes straight back to A.
void GeneralPreview::ReplacePicture(platform::HGLOBAL transformed, bool crop) {
  // Undo keeps the picture before the first transform; later ones free what they replace.
  if (state_->AuxDib == nullptr)
    state_->AuxDib = state_->ContentDib;
  else
    platform::GlobalFree(state_->ContentDib);
  state_->ContentDib = transformed;
  state_->ImageChanged = 1;
  lanvik32::LockedDib locked(transformed);
  state_->ImageRight = locked ? locked.Layout().width : 0;
  state_->ImageBottom = locked ? locked.Layout().height : 0;
  // The frame was measured on the picture just replaced and means nothing on the cropped one, so
  // select mode ends here.
  if (crop) {
    selectMode_ = false;
    dragging_ = false;
    handleMask_ = 0;
  }
  if (!state_->FitToWindow)
    site_.SetScrollSizes(static_cast<int>(state_->ImageRight * state_->ZoomFactorX),
                         static_cast<int>(state_->ImageBottom * state_->ZoomFactorX));
  ShowPictureStatus();
  site_.Repaint();
}

// Runs only with AuxDib filled, as IsCommandEnabled requires. The block moves back to ContentDib
// and AuxDib is cleared, so it has one owner and the command turns itself off.
void GeneralPreview::Undo() {
  if (state_->DisplayKind == kDisplayPackedDib && state_->ContentDib != nullptr) platform::GlobalFree(state_->ContentDib);
  state_->ContentDib = state_->AuxDib;
  state_->AuxDib = nullptr;
  state_->DisplayKind = kDisplayPackedDib;
  lanvik32::LockedDib locked(state_->ContentDib);
  state_->ImageLeft = 0;
  state_->ImageTop = 0;
  state_->ImageRight = locked ? locked.Layout().width : 0;
  state_->ImageBottom = locked ? locked.Layout().height : 0;
  ShowPictureStatus();
  site_.Repaint();
}

void GeneralPreview::CopyPicture() {
  if (state_->DisplayKind == kDisplayRichEdit) {
    platform::CHARRANGE range;
    platform::SendMessage(state_->ContentWindow, platform::EM_EXGETSEL, 0, reinterpret_cast<platform::LPARAM>(&range));
    // WM_COPY takes only the selection, so with none the whole text is selected first. That
    // selection remains visible afterwards.
    if (range.cpMin == range.cpMax) {
      platform::CHARRANGE all{0, -1};
      platform::SendMessage(state_->ContentWindow, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&all));
    }
    platform::SendMessage(state_->ContentWindow, platform::WM_COPY, 0, 0);
    return;
  }
  if (ShowsVideoFrame()) {
    if (LoadVideoFrame()) CopyWorkImageToClipboard();
    // Released whether or not the frame could be loaded.
    ReleaseWorkImage();
    return;
  }
  const platform::HGLOBAL picture = Picture();
  if (picture == nullptr) {
    // Drawings, icons, cursors and frames: the library copies what the record shows.
    MyPreviewClip(window_);
    return;
  }
  // The clipboard takes over the handle it is given, so it must get a block of its own and not the
  // one on display. The selected part is tried first, and the whole picture is the fallback.
  platform::HGLOBAL copy = nullptr;
  if (selectMode_ && selection_.right > selection_.left && selection_.bottom > selection_.top)
    copy = MyCropDIB(picture, selection_);
  if (copy == nullptr) copy = CopyGlobalBlock(picture);
  if (copy == nullptr) return;
  if (!platform::OpenClipboard(MainWindowHandle.load() != 0 ? MainWindowHandle.load() : window_)) {
    // Until the clipboard accepts the block it belongs to this method, so it is freed when the
    // clipboard cannot be opened.
    platform::GlobalFree(copy);
    return;
  }
  platform::EmptyClipboard();
  if (void* locked = platform::GlobalLock(copy)) {
    ViewerSettingsBlock* settings = PreviewHost().settings;
    lanvik32::LockedDib layout(copy);
    platform::HPALETTE palette = nullptr;
    // A picture with its own colour table yields the palette from that table; one without falls
    // back on the host's 256 entries, if there are any.
    if (layout && layout.Layout().colors != 0)
      palette = CreateDIBPalette(locked, nullptr, 0, layout.Layout().colors, 0);
    else if (settings != nullptr && settings->PaletteEntries != nullptr)
      palette = MakePalette(locked, nullptr, settings->PaletteEntries, 256, 2);
    platform::GlobalUnlock(copy);
    if (palette != nullptr) platform::SetClipboardData(platform::CF_PALETTE, palette);
  }
  // From here the system owns the block, so it is not freed after a successful hand-over.
  platform::SetClipboardData(platform::CF_DIB, copy);
  platform::CloseClipboard();
}

void GeneralPreview::SearchText(const std::string& text) {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr) return;
  CopyFindText(settings->FindText, text);
  if (settings->FindText[0] != '\0') Search();
}

void GeneralPreview::Search() {
  if (state_ == nullptr) return;
  const char* path = state_->TextFileMade ? state_->TextFilePath : state_->PreviewPath;
  // FindTextinFile reports through this field, so a hit left from an earlier search must be
  // cleared first. Only after a hit does FindRTF go to the place in the window.
  state_->FindHit = 0;
  FindTextinFile(window_, path);
  if (state_->FindHit) {
    FindRTF(window_);
    return;
  }
  platform::MessageBeep(platform::MB_ICONEXCLAMATION);
  platform::MessageBox(MainWindowHandle.load(), LoadResString(kNotFoundText), "", platform::MB_ICONEXCLAMATION);
}

void GeneralPreview::ChangeTextSize(int step) {
  if (state_->DisplayKind == kDisplayRichEdit && state_->ContentWindow != 0) {
    if (textHeight_ == 0) textHeight_ = kDefaultTextTwips;
    const int height = textHeight_ + step * kTextStepTwips;
    // A step past either limit is refused whole, so textHeight_ keeps the last height that was
    // applied.
    if (height < kSmallestTextTwips || height > kLargestTextTwips) return;
    textHeight_ = height;
    platform::CHARFORMAT format;
    format.yHeight = height;
    platform::SendMessage(state_->ContentWindow, platform::EM_SETCHARFORMAT, platform::SCF_DEFAULT,
                          reinterpret_cast<platform::LPARAM>(&format));
    return;
  }
  if (state_->TypeCode == 7) {
    state_->ZoomStep += 2 * step;
    site_.Repaint();
  } else if (state_->TypeCode == kWebBrowserCode) {
    // The browser's step stops at 0, while the step for code 7 above moves by two and has no limit
    // here.
    state_->ZoomStep = std::max(0, state_->ZoomStep + step);
    site_.SetBrowserZoom(state_->ZoomStep);
  }
}

void GeneralPreview::NewHexWindow() {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || state_ == nullptr) return;
  const char* path = state_->TextFilePath[0] != '\0' ? state_->TextFilePath : state_->PreviewPath;
  CopyViewerPath(settings->CurrentFilePath, sizeof settings->CurrentFilePath, path);
  settings->CurrentTypeCode = state_->TypeCode;
  // The message is posted and handled later, so path and type code must be in the settings block
  // before this line.
  platform::PostMessage(MainWindowHandle.load(), platform::WM_COMMAND, ID_NEW_HEX_WINDOW, 0);
}

// A page shown by the browser for code 307 is simply reloaded there. Otherwise the content is
// released now and the file is opened again by a posted command, after the current one has
// returned.
void GeneralPreview::Refresh() {
  if (state_ != nullptr && state_->TypeCode == kWebBrowserCode && requestedCode_ == 307) {
    site_.RefreshBrowser();
    return;
  }
  ReleaseContent();
  reopen_ = true;
  platform::PostMessage(window_, platform::WM_COMMAND, ID_REOPEN_AFTER_REFRESH, 0);
}

void GeneralPreview::ReopenAfterRefresh() {
  // Two quick refreshes post two commands; the first clears the flag and the second then does
  // nothing.
  if (!reopen_ || state_ == nullptr) return;
  // PreviewPath is part of the state freed below, so the path is copied first.
  const std::string path = state_->PreviewPath;
  reopen_ = false;
  site_.HideToolBar();
  FreePreviewState(window_);
  state_ = nullptr;
  selectMode_ = false;
  if (OpenFile(path, requestedCode_)) site_.RelayoutAfterReopen();
  site_.Repaint();
}

}  // namespace harrowg9
