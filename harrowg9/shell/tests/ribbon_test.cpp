// The ribbon's content, its quick-access state in the profile and the looks, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/shell/application_looks.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/shell/quick_access_state.h"
#include "harrowg9/shell/ribbon_content.h"
#include "harrowg9/shell/ribbon_key_tips.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

using Ids = std::vector<platform::UINT>;

// Every test starts from an empty ribbon section in the profile. Write puts raw integers there, so
// a test can store lists that SaveQuickAccessState is not asked to write here, and Commands gives
// the ids that LoadQuickAccessState may accept.
class RibbonStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    // A null key removes the whole section, not one value. Without this, the check of the defaults
    // would read whatever an earlier test had saved.
    platform::WriteProfileString("MFCRibbons", nullptr, nullptr);
  }
  static void Write(const char* key, int value) { platform::WriteProfileInt("MFCRibbons", key, value); }
  static Ids Commands() { return RibbonCommands(BuildRibbon(6)); }
};

TEST_F(RibbonStateTest, StoredQuickAccessListsAreReadAsFarAsTheyMakeSense) {
  // Nothing is stored yet, so this is the fallback. A missing count differs from a stored count of
  // 0, which gives an empty toolbar in the cases below.
  const QuickAccessState defaults = LoadQuickAccessState(Commands());
  EXPECT_EQ(defaults.shown, (Ids{ID_NEW_TASK, ID_EDIT_TASK, ID_BACKUP_SELECTED_TASK}));
  EXPECT_TRUE(defaults.onTop);
  EXPECT_FALSE(defaults.minimized);
  EXPECT_EQ(QuickAccessOffered().size(), 15u);
  for (const platform::UINT id : QuickAccessOffered()) EXPECT_EQ(FindFrameCommand(id) != nullptr, true) << id;

  struct Case {
    const char* what;
    int count;
    std::map<int, int> keys;
    Ids shown;
  };
  // The count limits which indexes are read but does not promise that the keys exist or are
  // usable. In the third case, four keys are read: 99999 and ID_NEXT_PANE are not among the
  // ribbon's commands and the second ID_NEW_TASK is a repeat, so one id remains. A bad entry is
  // passed over without ending the list.
  const Case cases[] = {
      {"an id 0 is skipped", 3, {{0, 0}, {1, ID_COPY_TASK}, {2, ID_RESET_TASK}}, {ID_COPY_TASK, ID_RESET_TASK}},
      {"a huge count reads the keys there are", 1000000, {{0, ID_DELETE_TASK}, {1, ID_NEW_TASK}, {2, ID_APP_ABOUT}},
       {ID_DELETE_TASK, ID_NEW_TASK, ID_APP_ABOUT}},
      {"ids the ribbon lacks and repeats are left out", 4, {{0, 99999}, {1, ID_NEXT_PANE}, {2, ID_NEW_TASK}, {3, ID_NEW_TASK}},
       {ID_NEW_TASK}},
      {"a count of 0 empties the toolbar", 0, {{0, ID_NEW_TASK}}, {}},
      {"keys past the count are not read", 1, {{0, ID_EDIT_TASK}, {1, ID_NEW_TASK}}, {ID_EDIT_TASK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the keys of the case before, so that a larger count cannot pick up ids this case did
    // not write.
    platform::WriteProfileString("MFCRibbons", nullptr, nullptr);
    Write("Number Commands", c.count);
    for (const auto& [index, id] : c.keys) Write(("MFCRibbonBar-" + std::to_string(index)).c_str(), id);
    EXPECT_EQ(LoadQuickAccessState(Commands()).shown, c.shown);
  }
}

TEST_F(RibbonStateTest, SavedStateComesBackAsItWas) {
  // Both flags are the opposite of the defaults, so a load that ignored the stored values would
  // fail here.
  const QuickAccessState saved{false, {ID_PREPARE_BACKUP, ID_NEW_TASK, ID_DEFAULT_OPTIONS}, true};
  SaveQuickAccessState(saved);
  // Reading the raw values pins the stored layout, not just the round trip: the indexes count from
  // 0, so "MFCRibbonBar-1" holds the second command. The fallbacks -1 and 0 make a missing key
  // fail.
  EXPECT_EQ(platform::GetProfileInt("MFCRibbons", "Number Commands", -1), 3u);
  EXPECT_EQ(platform::GetProfileInt("MFCRibbons", "MFCRibbonBar-1", 0), static_cast<platform::UINT>(ID_NEW_TASK));
  const QuickAccessState loaded = LoadQuickAccessState(Commands());
  EXPECT_EQ(loaded.shown, saved.shown);
  EXPECT_FALSE(loaded.onTop);
  EXPECT_TRUE(loaded.minimized);

  // Fewer commands than before: the count says where the list ends.
  SaveQuickAccessState({true, {ID_EDIT_TASK}, false});
  EXPECT_EQ(LoadQuickAccessState(Commands()).shown, Ids{ID_EDIT_TASK});
}

TEST_F(RibbonStateTest, EachLookHasItsStyleAndAnyIdIsStoredBackUnchanged) {
  struct Case {
    int id;
    RibbonArt art;
    bool customColours;
  };
  // The rows stand at the edges of the ranges: 411 to 414 are flat with their own colours, 415 to
  // 418 shaded with their own colours, while 409, 410 and 419 have none.
  for (const Case c : {Case{409, RibbonArt::Shaded, false}, Case{410, RibbonArt::Flat, false},
                       Case{411, RibbonArt::Flat, true}, Case{414, RibbonArt::Flat, true},
                       Case{415, RibbonArt::Shaded, true}, Case{418, RibbonArt::Shaded, true},
                       Case{419, RibbonArt::Shaded, false}}) {
    SCOPED_TRACE(c.id);
    const ApplicationLookStyle style = LookStyleOf(c.id);
    EXPECT_EQ(style.art, c.art);
    EXPECT_EQ(style.customColours, c.customColours);
    // Applying a look must change both the running state and the stored setting; the two checks
    // below cover one each.
    ApplyApplicationLook(c.id);
    EXPECT_EQ(ApplicationLook, c.id);
    EXPECT_EQ(ReadSetting(settings::kApplicationLook), c.id);
  }
  // The four flat schemes and the four shaded ones differ from each other.
  std::set<std::uint32_t> primaries;
  for (int id = 411; id <= 418; ++id) primaries.insert(LookStyleOf(id).primary);
  // A set keeps equal values once, so eight ids give eight entries only if no two share a primary
  // colour.
  EXPECT_EQ(primaries.size(), 8u);
  // A null value deletes the stored look, so the read below returns the setting's default.
  platform::WriteProfileString("Program", "ApplicationLook", nullptr);
  EXPECT_EQ(ReadSetting(settings::kApplicationLook), 416);
}

// The template menu's entries as commands, the separator as 0.
Ids TemplateCommands(int osClass) {
  Ids commands;
  for (const RibbonMenuEntry& entry : BuildTemplateMenu("Template", osClass).submenu) commands.push_back(entry.command);
  return commands;
}

TEST(RibbonContent, TemplateMenuFollowsTheSystemClass) {
  const Ids common = {ID_PRESET_PHOTOS, ID_PRESET_DOCUMENTS, ID_PRESET_FAVORITES, ID_PRESET_VIDEOS, ID_PRESET_MUSIC};
  // Builds the expected menu around the part that depends on the class: five common presets, the
  // middle, then the settings preset, the separator and the last entry. Class 6 has three in the
  // middle, which makes 5 + 3 + 3 = 11 entries.
  auto with = [&](Ids middle) {
    Ids all = common;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), {ID_PRESET_SETTINGS, 0, ID_MORE_TEMPLATES});
    return all;
  };
  EXPECT_EQ(TemplateCommands(4), with({ID_PRESET_EMAILS, ID_PRESET_CONTACTS, ID_PRESET_OUTLOOK_FOLDERS,
                                       ID_PRESET_SYSTEM_STATE, ID_PRESET_REGISTRY}));
  EXPECT_EQ(TemplateCommands(5), TemplateCommands(4));
  EXPECT_EQ(TemplateCommands(6), with({ID_PRESET_WINDOWS_MAIL, ID_PRESET_OUTLOOK_FOLDERS, ID_PRESET_REGISTRY}));
  const std::vector<RibbonMenuEntry> entries = BuildTemplateMenu("Template", 6).submenu;
  // Index 5 is the first entry after the five common ones, here ID_PRESET_WINDOWS_MAIL.
  EXPECT_EQ(entries[5].label, "My WinMail");
  EXPECT_EQ(entries.back().label, "More...");
}

TEST(RibbonContent, CategoriesPanelsAndButtonsStandInTheirOrder) {
  const RibbonContent ribbon = BuildRibbon(6);
  std::vector<std::string> categories;
  for (const RibbonCategory& category : ribbon.categories) categories.push_back(category.label);
  // The fixed indexes below depend on this order: 1 is "Restore" and 3 is "Tools".
  EXPECT_EQ(categories, (std::vector<std::string>{"Backup", "Restore", "Task", "Tools", "View"}));
  const RibbonPanel& backup = ribbon.categories[0].panels[0];
  std::vector<std::string> labels;
  for (const RibbonButton& button : backup.buttons) labels.push_back(button.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"New", "Edit", "Backup", "Backup/Shutdown", "Backup Container",
                                              "Schedule Backup", "Prepare Backup"}));
  EXPECT_EQ(ribbon.categories[1].panels[0].buttons[1].label, "Previous Version");
  EXPECT_EQ(ribbon.categories[1].panels[0].buttons[1].command, static_cast<platform::UINT>(ID_PREVIOUS_VERSION));
  // A split button has a command of its own besides its kind, so both are checked.
  const RibbonButton& disc = ribbon.categories[3].panels[0].buttons[1];
  EXPECT_EQ(disc.kind, RibbonButtonKind::Split);
  EXPECT_EQ(disc.command, static_cast<platform::UINT>(ID_DISC_INFORMATION));
  EXPECT_EQ(disc.tip, "CD/DVD Tools");
  EXPECT_EQ(ribbon.applicationButtonTip, "Click here for the task menu");
  EXPECT_EQ(ribbon.applicationMenu.front().label, "Open Template");
  EXPECT_EQ(ribbon.applicationMenu.back().label, "Exit");
  EXPECT_EQ(ribbon.applicationMenu.back().command, static_cast<platform::UINT>(ID_APP_EXIT));
  Ids right;
  for (const RibbonButton& button : ribbon.tabRowButtons) right.push_back(button.command);
  EXPECT_EQ(right, (Ids{ID_CHECK_UPDATE, ID_APP_ABOUT, ID_HELP}));
}

TEST(RibbonContent, EveryLabelledCommandHasOnePlaceAndEveryEntryAFrameCommand) {
  // Classes 4 and 6 are enough for the ribbon, because class 5 has the same template menu as 4.
  for (const int osClass : {4, 6}) {
    SCOPED_TRACE(osClass);
    const RibbonContent ribbon = BuildRibbon(osClass);
    const Ids commands = RibbonCommands(ribbon);
    // Presets of all the classes together. ID_PRESET_EMAILS, for example, is missing from the menu
    // of class 6 but counts as reachable because class 4 offers it.
    const std::set<platform::UINT> templates = [] {
      std::set<platform::UINT> all;
      for (const int other : {4, 5, 6})
        for (const platform::UINT id : TemplateCommands(other)) all.insert(id);
      return all;
    }();
    // This loop goes from the command table to the ribbon, and the next one from the ribbon back
    // to the table. A command without a label needs no place, so it is skipped.
    for (const FrameCommand& command : FrameCommandTable()) {
      if (command.label.empty()) continue;
      const bool placed = std::find(commands.begin(), commands.end(), command.id) != commands.end();
      // A preset the system does not offer is reached on no system's menu but its own.
      EXPECT_TRUE(placed || templates.count(command.id) != 0) << command.id << " " << command.label;
    }
    for (const platform::UINT id : commands)
      EXPECT_TRUE(id == kStatusBarToggle || FindFrameCommand(id) != nullptr) << id;
    // The application menu's part for the rest (between its two separators) repeats nothing.
    RibbonContent ribbonOnly = ribbon;
    // With the application menu emptied in the copy, RibbonCommands returns just what can be
    // reached without that menu.
    ribbonOnly.applicationMenu.clear();
    const Ids onRibbon = RibbonCommands(ribbonOnly);
    const auto& menu = ribbon.applicationMenu;
    // A separator is an entry with command 0 and no submenu. Command 0 alone would not tell it
    // from an entry that merely opens a submenu.
    const auto first = std::find_if(menu.begin(), menu.end(), [](const auto& e) { return e.command == 0 && e.submenu.empty(); });
    // Must stop the test here, since the loop below starts at first + 1, which is invalid when
    // nothing was found.
    ASSERT_NE(first, menu.end());
    for (auto entry = first + 1; entry != menu.end() && entry->command != 0; ++entry)
      EXPECT_EQ(std::find(onRibbon.begin(), onRibbon.end(), entry->command), onRibbon.end()) << entry->command;
  }
  // The ids of the frame's menus that the ribbon has no button for stand above "Exit".
  const RibbonContent ribbon = BuildRibbon(6);
  Ids extras;
  // Takes the top-level entries only, so an id that stands just in a submenu does not count as
  // found.
  for (const RibbonMenuEntry& entry : ribbon.applicationMenu) extras.push_back(entry.command);
  for (const platform::UINT id : {57601u, 148u, 57607u, 57609u, 57606u, 32792u, 32795u, 32796u, 32808u, 32932u,
                                  32933u, 8736u, 32861u, 43953u})
    EXPECT_NE(std::find(extras.begin(), extras.end(), id), extras.end()) << id;
}

// Every row of tips names each place once: no tip empty, none the start of another; the first
// row leaves the digits to the quick-access toolbar and "F" to the application button.
TEST(RibbonContent, EveryRowOfKeyTipsNamesEachPlaceOnce) {
  // A tip that begins another would be ambiguous while typing: after "0", a place named "0" could
  // not be told from the start of "09". Equal tips fail as well, since each begins the other.
  const auto expectOneEach = [](const std::vector<std::string>& tips) {
    for (std::size_t one = 0; one < tips.size(); ++one) {
      EXPECT_FALSE(tips[one].empty()) << one;
      for (std::size_t other = 0; other < tips.size(); ++other)
        if (one != other) {
          // rfind with position 0 tests only the start of the string, so a result of 0 means that
          // tips[other] begins with tips[one].
          EXPECT_NE(tips[other].rfind(tips[one], 0), 0u) << tips[one] << " starts " << tips[other];
        }
    }
  };
  for (const int osClass : {4, 6}) {
    const RibbonContent ribbon = BuildRibbon(osClass);
    std::vector<std::string> first = {ribbon.applicationKeyTip};
    for (const RibbonCategory& category : ribbon.categories) first.push_back(category.keyTip);
    for (const RibbonButton& button : ribbon.tabRowButtons) first.push_back(button.keyTip);
    // Runs one index past the offered commands: 15 of them give indexes 0 to 15, which covers both
    // the single digits and the longer tips from "09" on.
    for (std::size_t index = 0; index < QuickAccessOffered().size() + 1; ++index)
      first.push_back(QuickAccessKeyTip(index));
    expectOneEach(first);
    for (const RibbonCategory& category : ribbon.categories) {
      SCOPED_TRACE(category.label);
      // Tips are pooled over all panels of one category but not across categories, so two tabs may
      // use the same letter for their buttons.
      std::vector<std::string> buttons;
      for (const RibbonPanel& panel : category.panels)
        for (const RibbonButton& button : panel.buttons) buttons.push_back(button.keyTip);
      expectOneEach(buttons);
    }
  }
  // Tips come from the labels where they can: the tabs' initials, a button's word further on
  // when its first is taken.
  const RibbonContent ribbon = BuildRibbon(6);
  EXPECT_EQ(ribbon.applicationKeyTip, "F");
  std::vector<std::string> tabs;
  for (const RibbonCategory& category : ribbon.categories) tabs.push_back(category.keyTip);
  // "Task" and "Tools" both begin with T. The earlier one keeps it and "Tools" moves on to its
  // second letter, O.
  EXPECT_EQ(tabs, (std::vector<std::string>{"B", "R", "T", "O", "V"}));
  const std::vector<RibbonButton>& backup = ribbon.categories[0].panels[0].buttons;
  EXPECT_EQ(backup[0].keyTip, "N");
  EXPECT_EQ(backup[3].keyTip, "S");  // "Backup/Shutdown": B is "Backup"'s
}

TEST(RibbonContent, KeyTipsTypedSoFarNameOnePlaceSomeOrNone) {
  // Indexes 0 to 8 give "1" to "9". From index 9 the tips have two characters and count down from
  // "09" to "01" at index 17, after which letters follow the 0.
  const std::vector<std::string> quickAccess = {QuickAccessKeyTip(0), QuickAccessKeyTip(8), QuickAccessKeyTip(9),
                                                QuickAccessKeyTip(17), QuickAccessKeyTip(18)};
  EXPECT_EQ(quickAccess, (std::vector<std::string>{"1", "9", "09", "01", "0A"}));
  // The second list holds tips already taken. With O gone, the first "Open" gets P, the second
  // finds O and P used and gets E, and "Options" passes over both to T.
  EXPECT_EQ(AssignKeyTips({"Open", "Open", "Options"}, {"O"}), (std::vector<std::string>{"P", "E", "T"}));
  struct Case {
    const char* typed;
    KeyTipMatch match;
    std::size_t found;
  };
  const std::vector<std::string> tips = {"B", "09", "01"};
  // "0" begins both "09" and "01", so it is partial, while "02" matches neither despite its first
  // character. Empty text is None, although an empty string begins every tip.
  for (const Case& c : {Case{"B", KeyTipMatch::Whole, 0}, Case{"0", KeyTipMatch::Partial, 0},
                        Case{"01", KeyTipMatch::Whole, 2}, Case{"02", KeyTipMatch::None, 0},
                        Case{"X", KeyTipMatch::None, 0}, Case{"", KeyTipMatch::None, 0}}) {
    std::size_t found = 0;
    EXPECT_EQ(MatchKeyTip(tips, c.typed, found), c.match) << c.typed;
    // The index has a meaning only for a whole match, so the 0 in the other rows is not compared.
    if (c.match == KeyTipMatch::Whole) {
      EXPECT_EQ(found, c.found) << c.typed;
    }
  }
}

}  // namespace
}  // namespace harrowg9
