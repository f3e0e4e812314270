/*
 * Builds the ribbon as plain data that names commands, labels, icons and menus. BuildRibbon makes
 * the categories and tab-row buttons first, then the application menu, and uses RibbonCommands on
 * that half-built content to find which labelled commands of the frame's table still lack a place.
 * Key tips come last because they are derived from the finished labels. The template menu is built
 * twice from one function, for the "Task" category and for the application menu, so both follow
 * the system class alike.
 */
#include "harrowg9/shell/ribbon_content.h"

#include <algorithm>
#include <set>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/shell/command_icons.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/shell/ribbon_key_tips.h"

namespace harrowg9 {
namespace {

using Kind = RibbonButtonKind;

RibbonMenuEntry Entry(platform::UINT command, platform::UINT labelId) { return {command, LoadResString(labelId), {}}; }

// An entry labelled as the frame's table labels its command.
RibbonMenuEntry TableEntry(platform::UINT command) {
  // A command without a row in the table still gives an entry, with its id and an empty label.
  const FrameCommand* row = FindFrameCommand(command);
  return {command, row != nullptr ? row->label : std::string(), {}};
}

std::vector<RibbonMenuEntry> TableEntries(std::initializer_list<platform::UINT> commands) {
  std::vector<RibbonMenuEntry> entries;
  for (const platform::UINT command : commands) entries.push_back(TableEntry(command));
  return entries;
}

RibbonButton Button(platform::UINT command, platform::UINT labelId, std::string tip = {}) {
  // The key tip stays empty here; AssignRibbonKeyTips fills it once all the buttons exist.
  return {command, LoadResString(labelId), std::move(tip), Kind::Plain, {}, {}, CommandIconName(command)};
}

// A button that only opens its menu has a picture of its own.
RibbonButton DropDown(platform::UINT labelId, std::string tip, std::vector<RibbonMenuEntry> menu, std::string icon) {
  // Command 0 keeps the button itself out of RibbonCommands, while the entries of its menu are
  // still collected.
  return {0, LoadResString(labelId), std::move(tip), Kind::DropDown, std::move(menu), {}, std::move(icon)};
}

// The task commands of the application menu and of the "Scripts" panel.
constexpr platform::UINT kTaskCommands[] = {ID_TREE_PROPERTIES, ID_EDIT_CATALOG_COMMENT, ID_COPY_TASK,
                                            ID_RESET_TASK,      ID_DELETE_TASK,          ID_OPEN_LOG_FILE,
                                            ID_DELETE_LOG_FILE};
// Paired by position with kTaskCommands: the third command, ID_COPY_TASK, takes label 41785. The
// loops run to the length of kTaskCommands, so both arrays must grow together and keep the same
// order.
constexpr platform::UINT kTaskLabels[] = {41783, 41784, 41785, 41786, 41787, 41788, 41789};

RibbonCategory BackupCategory() {
  return {LoadResString(41791),
          {{LoadResString(41791),
            {Button(ID_NEW_TASK, 48210), Button(ID_EDIT_TASK, 41806), Button(ID_BACKUP_SELECTED_TASK, 41791),
             Button(ID_BACKUP_AND_SHUTDOWN, 41807), Button(ID_BATCH_BACKUP, 41808),
             Button(ID_SCHEDULE_BACKUP, 41810), Button(ID_PREPARE_BACKUP, 41811)}},
           {LoadResString(41816),
            {Button(ID_SHOW_SCHEDULER, 41818), Button(ID_USER_SCHEDULER, 41819), Button(ID_SYSTEM_SCHEDULER, 41820),
             Button(ID_BROWSE_REMOTE_SERVER, 41821, LoadResString(41822))}}}, {}};
}

RibbonCategory RestoreCategory() {
  return {LoadResString(41790),
          {{LoadResString(41790),
            {Button(ID_TREE_RESTORE, 41790), Button(ID_PREVIOUS_VERSION, 41814), Button(ID_RESTORE_FROM, 41812),
             Button(ID_EXTRACT_ALL_FROM, 41813), Button(ID_SYSTEM_RESTORE, 41815)}}}, {}};
}

RibbonCategory TaskCategory(int osClass) {
  RibbonPanel scripts{"Scripts", {}};
  // Unlike the buttons made by DropDown, this one carries a command id of its own, so
  // RibbonCommands lists it along with its menu.
  RibbonButton templates{ID_TEMPLATES_MENU, "Template", {}, Kind::DropDown, {}, {}, CommandIconName(ID_TEMPLATES_MENU)};
  // Only the entries are taken; the button stands in for the submenu's head.
  templates.menu = BuildTemplateMenu("Template", osClass).submenu;
  scripts.buttons.push_back(std::move(templates));
  scripts.buttons.push_back(
      {ID_IMPORT_TASK_SCRIPT, "Open", {}, Kind::Plain, {}, {}, CommandIconName(ID_IMPORT_TASK_SCRIPT)});
  for (std::size_t index = 0; index < std::size(kTaskCommands); ++index)
    scripts.buttons.push_back(Button(kTaskCommands[index], kTaskLabels[index]));
  return {"Task", {std::move(scripts)}, {}};
}

// Walks the ids as numbers, so the arrange commands must stay consecutive from name to path, and
// each needs a table row to get a label.
std::vector<RibbonMenuEntry> ArrangeEntries() {
  std::vector<RibbonMenuEntry> entries;
  for (platform::UINT id = ID_ARRANGE_BY_NAME; id <= ID_ARRANGE_BY_PATH; ++id) entries.push_back(TableEntry(id));
  return entries;
}

// The same reliance on consecutive ids, here with both ends of the look range included.
std::vector<RibbonMenuEntry> StyleEntries() {
  std::vector<RibbonMenuEntry> entries;
  for (platform::UINT id = ID_LOOK_FIRST; id <= ID_LOOK_LAST; ++id) entries.push_back(TableEntry(id));
  return entries;
}

RibbonCategory ToolsCategory() {
  RibbonButton disc = Button(ID_DISC_INFORMATION, 41824, LoadResString(41825));
  // Made as a plain button first, so it keeps its own command and icon; the kind and the menu then
  // add the arrow's part.
  disc.kind = Kind::Split;
  disc.menu = TableEntries({ID_FORMAT_DISC, ID_ERASE_DISC, ID_EJECT_DISC, ID_TOGGLE_DISC_WRITER});
  return {
      LoadResString(41792),
      {{LoadResString(41817), {Button(ID_DISK_SPACE, 41823), std::move(disc), Button(ID_SET_RESTORE_POINT, 41809)}},
       {LoadResString(41792),
        {DropDown(41826, "Transfer backup Tools",
                  TableEntries({ID_COPY_BACKUP, ID_MOVE_BACKUP, ID_BURN_BACKUP, ID_MAIL_BACKUP}), "network-transmit"),
         DropDown(41829, "Repair and Verify Tools",
                  TableEntries({ID_UPDATE_CATALOG, ID_REPAIR_INCOMPLETE_CATALOG, ID_RECREATE_CATALOG,
                                ID_VERIFY_DISC_BACKUP, ID_REPAIR_COMPRESSED_BACKUP, ID_RECREATE_BACKUP_VOLUME}),
                  "emblem-system"),
         Button(ID_EXPORT_TASK, 41832), Button(ID_IMPORT_TASK, 41833), Button(ID_DEFAULT_OPTIONS, 41834),
         DropDown(41835, "Choose Style", StyleEntries(), "preferences-desktop-theme")}}},
      {}};
}

RibbonCategory ViewCategory() {
  // This entry is written out by hand because its label comes from the header's constant and not
  // from the frame's table.
  std::vector<RibbonMenuEntry> bars = {{kStatusBarToggle, kStatusBarLabel, {}}};
  // The temporary list lives until the loop ends, so its entries can be moved out.
  for (RibbonMenuEntry& entry : TableEntries({ID_PROGRAM_TOOLBAR, ID_PREVIEW_STATUS_BAR, ID_PREVIEW_TOOLBAR, ID_NO_PREVIEW}))
    bars.push_back(std::move(entry));
  return {LoadResString(41793),
          {{LoadResString(41793),
            {DropDown(41795, {}, std::move(bars), "preferences-system-windows"),
             DropDown(41797, {}, TableEntries({ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS}),
                      "preferences-desktop-display"),
             DropDown(41800, {}, ArrangeEntries(), "view-sort-ascending"), Button(ID_LIST_OPEN, 41802),
             Button(ID_LIST_PREVIEW, 41803)}},
           {LoadResString(41794), {Button(ID_RESIZE_COLUMN_WIDTHS, 41804), Button(ID_EDIT_SELECT_ALL, 41805)}}},
          {}};
}

// Appends each command not yet in the list, depth first, so calls can build up one list. A command
// of 0 is not added, yet its submenu is still walked: a head of 0 over 5 and 7, followed by
// another 5, adds 5, 7.
void CollectMenu(const std::vector<RibbonMenuEntry>& entries, std::vector<platform::UINT>& commands) {
  for (const RibbonMenuEntry& entry : entries) {
    if (entry.command != 0 && std::find(commands.begin(), commands.end(), entry.command) == commands.end())
      commands.push_back(entry.command);
    CollectMenu(entry.submenu, commands);
  }
}

void CollectButtons(const std::vector<RibbonButton>& buttons, std::vector<platform::UINT>& commands) {
  for (const RibbonButton& button : buttons) {
    // Wrapping the button's command as a menu entry puts it through the same tests for 0 and for
    // repeats.
    CollectMenu({{button.command, {}, {}}}, commands);
    CollectMenu(button.menu, commands);
  }
}

// Tips are handed out in separate scopes: one for the tabs together with the tab-row buttons, then
// one for each category.
void AssignRibbonKeyTips(RibbonContent& content) {
  content.applicationKeyTip = "F";
  std::vector<std::string> taken = {content.applicationKeyTip};
  for (char digit = '0'; digit <= '9'; ++digit) taken.emplace_back(1, digit);
  std::vector<std::string> topLabels;
  for (const RibbonCategory& category : content.categories) topLabels.push_back(category.label);
  for (const RibbonButton& button : content.tabRowButtons) topLabels.push_back(button.label);
  // The tips are read back by position, so the loops below must visit categories and buttons in
  // the order their labels were gathered: with five categories, the first tab-row button takes tip
  // 5.
  const std::vector<std::string> topTips = AssignKeyTips(topLabels, taken);
  std::size_t next = 0;
  for (RibbonCategory& category : content.categories) category.keyTip = topTips[next++];
  for (RibbonButton& button : content.tabRowButtons) button.keyTip = topTips[next++];

  for (RibbonCategory& category : content.categories) {
    std::vector<std::string> labels;
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonButton& button : panel.buttons) labels.push_back(button.label);
    // Nothing is reserved inside a category, so its buttons may use "F" or a letter that a tab
    // has.
    const std::vector<std::string> tips = AssignKeyTips(labels, {});
    // The index runs on across the panels: the backup category's first panel has seven buttons, so
    // its second panel starts at tip 7.
    std::size_t index = 0;
    for (RibbonPanel& panel : category.panels)
      for (RibbonButton& button : panel.buttons) button.keyTip = tips[index++];
  }
}

}  // namespace

RibbonMenuEntry BuildTemplateMenu(const std::string& label, int osClass) {
  RibbonMenuEntry menu{0, label, {}};
  std::vector<RibbonMenuEntry>& entries = menu.submenu;
  entries.push_back(Entry(ID_PRESET_PHOTOS, 47959));
  entries.push_back(Entry(ID_PRESET_DOCUMENTS, 47957));
  entries.push_back(Entry(ID_PRESET_FAVORITES, 47960));
  entries.push_back(Entry(ID_PRESET_VIDEOS, 48312));
  entries.push_back(Entry(ID_PRESET_MUSIC, 47958));
  // Classes 0 to 3 get these two and none of the other conditional presets. Classes 4 and 5 add
  // system state and registry; class 6 has Windows Mail and registry instead.
  if (osClass <= 5) {
    entries.push_back(Entry(ID_PRESET_EMAILS, 47962));
    entries.push_back(Entry(ID_PRESET_CONTACTS, 47967));
  }
  if (osClass == 6) entries.push_back(Entry(ID_PRESET_WINDOWS_MAIL, 47999));
  entries.push_back(Entry(ID_PRESET_OUTLOOK_FOLDERS, 48001));
  if (osClass == 4 || osClass == 5) entries.push_back(Entry(ID_PRESET_SYSTEM_STATE, 47968));
  if (osClass >= 4) entries.push_back(Entry(ID_PRESET_REGISTRY, 48314));
  entries.push_back(Entry(ID_PRESET_SETTINGS, 47961));
  // An empty entry, with command 0 and no submenu, is the separator.
  entries.push_back({});
  entries.push_back(Entry(ID_MORE_TEMPLATES, 41782));
  return menu;
}

RibbonContent BuildRibbon(int osClass) {
  RibbonContent content;
  content.applicationButtonTip = LoadResString(11285);
  // The order here is the order of the tabs, and also the order in which their key tips are
  // assigned.
  content.categories = {BackupCategory(), RestoreCategory(), TaskCategory(osClass), ToolsCategory(), ViewCategory()};
  content.tabRowButtons = {Button(ID_CHECK_UPDATE, 47944), Button(ID_APP_ABOUT, 41838), Button(ID_HELP, 41046)};

  std::vector<RibbonMenuEntry>& menu = content.applicationMenu;
  menu.push_back(BuildTemplateMenu("Open Template", osClass));
  menu.push_back({ID_IMPORT_TASK_SCRIPT, "Open Script", {}});
  for (std::size_t index = 0; index < std::size(kTaskCommands); ++index)
    menu.push_back(Entry(kTaskCommands[index], kTaskLabels[index]));

  // What the frame's table labels but no place above offers, so that every command stays in
  // reach; the presets another system's template menu would hold stay out.
  std::vector<platform::UINT> placed = RibbonCommands(content);
  // Classes 0, 4, 5 and 6 between them bring up every conditional preset. Without this step, a
  // class 6 system would get ID_PRESET_EMAILS in the application menu if the frame's table labels
  // it.
  for (const int otherClass : {0, 4, 5, 6}) CollectMenu({BuildTemplateMenu({}, otherClass)}, placed);
  // Exit is added by hand at the very end, so it counts as placed already and the loop below
  // cannot add it a second time.
  placed.push_back(ID_APP_EXIT);
  menu.push_back({});
  for (const FrameCommand& command : FrameCommandTable()) {
    // Rows without a label are left out silently; a newly labelled row shows up here by itself
    // until some button or menu offers it.
    if (command.label.empty() || std::find(placed.begin(), placed.end(), command.id) != placed.end()) continue;
    menu.push_back({command.id, command.label, {}});
  }
  menu.push_back({});
  menu.push_back(Entry(ID_APP_EXIT, 62830));
  AssignRibbonKeyTips(content);
  return content;
}

// A command that stands in several places keeps its first position: ID_TREE_PROPERTIES is taken
// from the application menu and not again from the "Scripts" panel. BuildRibbon calls this before
// its menu and key tips are complete, so it must not depend on either.
std::vector<platform::UINT> RibbonCommands(const RibbonContent& content) {
  std::vector<platform::UINT> commands;
  CollectMenu(content.applicationMenu, commands);
  for (const RibbonCategory& category : content.categories)
    for (const RibbonPanel& panel : category.panels) CollectButtons(panel.buttons, commands);
  CollectButtons(content.tabRowButtons, commands);
  return commands;
}

}  // namespace harrowg9
