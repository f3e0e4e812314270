// Outside viewer and filter modules named in "AddOns", loaded by path for one use, or, for a
// viewer, while its preview shows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/add_on_modules.h"
#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "harrowg9/preview/add_on_viewer.h"
#include "harrowg9/preview/preview_file_types.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/packed_dib.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/process/module_loader.h"
#include "platform/registry/app_profile.h"

namespace {
// Filled by AddOnTestNote in call order; SetUp empties it last, so a test can compare the whole
// list.
std::vector<std::string> notes;
}  // namespace

// What the test module was asked; it calls this function of the program that loaded it.
extern "C" __attribute__((visibility("default"))) void AddOnTestNote(const char* note) { notes.emplace_back(note); }

namespace harrowg9 {
namespace {

// RTLD_NOLOAD gives a handle only when the module is already in the process. That handle counts as
// a reference, so it is closed again; otherwise the check itself would keep the module loaded.
bool ModuleLoaded() {
  void* module = dlopen(HG_ADD_ON_MODULE, RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return false;
  dlclose(module);
  return true;
}

class AddOnModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    // A null key drops the whole section, so no entry of an earlier test is left beside the five
    // written here.
    platform::WriteProfileString("AddOns", nullptr, nullptr);
    // An entry holds a name, a module path, a file pattern and the type code by which the tests
    // ask for it.
    platform::WriteProfileString("AddOns", "0", "Sketch," HG_ADD_ON_MODULE ",*.skt,55");
    platform::WriteProfileString("AddOns", "1", "Pictures," HG_ADD_ON_MODULE ",*.pq,260");
    platform::WriteProfileString("AddOns", "2", "Documents," HG_ADD_ON_MODULE ",*.dq,350");
    platform::WriteProfileString("AddOns", "3", "Drawings," HG_ADD_ON_MODULE ",*.wq,80");
    platform::WriteProfileString("AddOns", "4", "Gone,/nowhere/missing.so,*.mq,270");
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    PreviewHost().settings = settings_.block;
    // These four numbers come back in the viewer's "create" note as "0,0 320x200".
    settings_.block->PreviewAreaLeft = 0;
    settings_.block->PreviewAreaTop = 0;
    settings_.block->PreviewAreaWidth = 320;
    settings_.block->PreviewAreaHeight = 200;
    InitPreviewState();
    LoadAddOnViewers();
    folder_ = hgtest::MakeTempDir("addons");
    // Keeps the last text set on the window, which is how the tests see the failure message.
    window_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM lParam) {
          if (message == platform::WM_SETTEXT) shown_ = reinterpret_cast<const char*>(lParam);
          return platform::LRESULT{1};
        });
    notes.clear();
  }
  void TearDown() override {
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
    InitPreviewState();
    // The host's pointer is cleared before the block is freed, so it is not left pointing at
    // released memory.
    PreviewHost().settings = nullptr;
    platform::GlobalFree(settings_.handle);
  }

  // Prepares the window's record as if a file of this code had been chosen. A test that opens a
  // second file frees the record first.
  PreviewState* Open(platform::WORD code, const std::string& name) {
    PreviewState* state = AttachPreviewState(window_);
    state->TypeCode = code;
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, "file");
    // std::string::copy writes no terminator, so the path ends properly only if the rest of the
    // field is already zero.
    path.copy(state->PreviewPath, sizeof state->PreviewPath - 1);
    return state;
  }

  ViewerSettingsAllocation settings_;
  std::string folder_;
  platform::HWND window_ = 0;
  std::string shown_;
};

TEST_F(AddOnModulesTest, AViewerModuleShowsTheFileAndStaysLoadedUntilClosed) {
  PreviewState* state = Open(55, "plan.skt");
  ASSERT_EQ(OpenAddOnViewer(window_), 1);
  EXPECT_EQ(state->DisplayKind, kDisplayAddOnViewer);
  EXPECT_TRUE(platform::IsWindow(state->ContentWindow));
  EXPECT_NE(state->AuxModule, nullptr);
  EXPECT_TRUE(ModuleLoaded());
  // Comparing the full list also fixes the order: the viewer window is created first and given the
  // file afterwards.
  EXPECT_EQ(notes, (std::vector<std::string>{"create " + std::to_string(window_) + " 0,0 320x200 1 1073741824",
                                             "view " + folder_ + "/plan.skt"}));
  // Kept aside so that the window can still be tested once closing has let it go.
  const platform::HWND viewer = state->ContentWindow;

  CloseAddOnViewer(window_);
  EXPECT_FALSE(platform::IsWindow(viewer));
  EXPECT_EQ(notes.back(), "destroy");
  // CloseAddOnViewer clears the handles but leaves the record itself, which is still read here and
  // is freed in TearDown.
  EXPECT_EQ(state->ContentHandle, nullptr);
  EXPECT_EQ(state->AuxHandle, nullptr);
  EXPECT_FALSE(ModuleLoaded());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(AddOnModulesTest, AViewerThatCannotShowTheFileIsUnloadedAndTheWindowSaysSo) {
  // Open writes the same bytes to each file, so this one differs from plan.skt only in its name.
  PreviewState* state = Open(55, "refused.skt");
  EXPECT_EQ(OpenAddOnViewer(window_), 0);
  // The viewer had been created before it refused the file, so its window must be destroyed before
  // the module is unloaded.
  EXPECT_EQ(notes.back(), "destroy");
  EXPECT_EQ(state->ContentHandle, nullptr);
  EXPECT_EQ(state->DisplayKind, kDisplayPainted);
  EXPECT_FALSE(ModuleLoaded());
  EXPECT_EQ(shown_, "Decoding filter is not available!");

  // A module that is not there, and a code no entry serves.
  FreePreviewState(window_);
  // Without this the message of the previous case would satisfy the next check.
  shown_.clear();
  Open(270, "x.mq");
  EXPECT_EQ(OpenAddOnViewer(window_), 0);
  EXPECT_EQ(shown_, "Decoding filter is not available!");
  FreePreviewState(window_);
  shown_.clear();
  // The name fits the "*.skt" entry but no entry has code 56: the code decides, not the pattern.
  Open(56, "x.skt");
  EXPECT_EQ(OpenAddOnViewer(window_), 0);
  EXPECT_EQ(shown_, "Decoding filter is not available!");
}

TEST_F(AddOnModulesTest, FiltersAreLoadedForOneCall) {
  const std::string path = folder_ + "/photo.pq";
  // photo.pq is never written to the folder, so the picture cannot come from the file's content.
  const platform::HGLOBAL picture = AddOnGetImageDIB(260, path);
  ASSERT_NE(picture, nullptr);
  // The picture has to outlive its maker: the module is already unloaded while the handle is still
  // used below.
  EXPECT_FALSE(ModuleLoaded());
  EXPECT_EQ(notes, (std::vector<std::string>{"image " + path}));
  {
    // The inner scope ends the lock before the picture is saved and freed.
    lanvik32::LockedDib dib(picture);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Layout().width, 2);
    EXPECT_EQ(dib.PictureRow(1)[2], 255);
  }

  const std::string saved = folder_ + "/saved.dib";
  EXPECT_EQ(AddOnSaveImageDIB(260, saved, picture), 1);
  EXPECT_EQ(hgtest::ReadFile(saved).size(), platform::GlobalSize(picture));
  lanvik32::FreeDib(picture);

  ViewerImageInfo info{};
  EXPECT_EQ(AddOnGetImageInfo(260, path, &info), 1);
  EXPECT_EQ(info.ImageWidth, 2u);

  const std::string document = folder_ + "/letter.dq";
  hgtest::WriteFile(document, "document");
  char target[kViewerPathSize] = {};
  ASSERT_EQ(AddOnGetTextFile(350, document, target), 1);
  // The suffix is added to the full name, giving letter.dq.txt, and the path is returned in the
  // caller's buffer.
  EXPECT_EQ(std::string(target), document + ".txt");
  EXPECT_EQ(hgtest::ReadFile(target), "text of the document\n");

  // The module exports no GetWMF; the other modules are missing or unknown.
  EXPECT_EQ(AddOnGetWMF(80, path), nullptr);
  EXPECT_EQ(AddOnGetImageDIB(270, path), nullptr);
  EXPECT_EQ(AddOnGetImageDIB(261, path), nullptr);
  // Code 80 names a module that does exist, so a failed lookup of its export must unload it too.
  EXPECT_FALSE(ModuleLoaded());
}

TEST_F(AddOnModulesTest, TheFirstEntryOfACodeIsFoundAndRelativePathsAreNeverSearched) {
  const auto entry = FindAddOnViewerEntry(350);
  ASSERT_TRUE(entry.has_value());
  EXPECT_STREQ(entry->Name, "Documents");
  EXPECT_FALSE(FindAddOnViewerEntry(0).has_value());
  // The system loader would find this bare name on its search path; a null result shows that no
  // such search takes place.
  EXPECT_EQ(platform::LoadLibrary("libc.so.6"), nullptr);
  EXPECT_EQ(platform::LoadLibrary(""), nullptr);
}

}  // namespace
}  // namespace harrowg9
