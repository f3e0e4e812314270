// The tree's command table: which command is enabled for the current item, and what it runs.
// Operations that have not arrived yet are named stand-ins that say so; their enable rules
// already hold, so the menus look as they will.
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// Null is accepted and gives false, so callers may pass the record of an item that has none.
// Whether the catalog's entries are in memory makes no difference here.
bool IsCatalogKind(const CCatalogItem* record) {
  return record != nullptr && (record->m_nNodeKind == kNodeCatalogInMemory || record->m_nNodeKind == kNodeCatalog);
}

// A record without a listing counts as one without an entry block. The answer comes from the
// listing's entriesPresent value and not from its entryBlock pointer.
bool HasEntryBlock(const CCatalogItem& record) {
  return record.m_pArchiveListing && record.m_pArchiveListing->entriesPresent != 0;
}

// The commands on a catalog with its entry block, and the name each stand-in reports.
struct CatalogOperation {
  platform::WPARAM id;
  const char* standIn;
};
// A row here does two things: OnCommand takes the id as a tree command, and IsCommandEnabled puts
// it under the rule for an idle catalog with its entry block. A new row without its own branch in
// OnCommand ends in ReportStandIn with the text given here.
constexpr CatalogOperation kCatalogOperations[] = {
    {ID_COPY_BACKUP, "Copying a backup"},
    {ID_MOVE_BACKUP, "Moving a backup"},
    {ID_BURN_BACKUP, "Burning a backup onto a disc"},
    {ID_MAIL_BACKUP, "Sending a backup by mail"},
    {ID_RECREATE_BACKUP_VOLUME, "Recreating a backup volume"},
    {ID_VERIFY_DISC_BACKUP, "Verifying a disc backup"},
    {ID_REPAIR_COMPRESSED_BACKUP, "Repairing a compressed backup"},
    {ID_UPDATE_CATALOG, "Updating a catalog"},
};

// Null means the command is not in the table, and callers use that as a membership test. The
// pointer goes into the constant table, so it stays valid.
const CatalogOperation* FindCatalogOperation(platform::WPARAM id) {
  for (const CatalogOperation& operation : kCatalogOperations)
    if (operation.id == id) return &operation;
  return nullptr;
}

// The transfer mode of a command on a backup set, or -1.
int TransferModeOf(platform::WPARAM id) {
  // The mode is passed on to transferBackupSet, so the numbers must agree with what that handler
  // expects; burning, for example, arrives as 2. The other commands of the table get -1, which
  // keeps them away from the transfer handler.
  switch (id) {
    case ID_COPY_BACKUP: return 0;
    case ID_MOVE_BACKUP: return 1;
    case ID_BURN_BACKUP: return 2;
    case ID_MAIL_BACKUP: return 3;
    default: return -1;
  }
}

}  // namespace

// The flag is compared, not merely required: false accepts just the catalogs whose entry block is
// missing. That is why repairing an incomplete catalog and the commands of the table are not
// enabled on the same catalog at the same time.
bool CharrowgleamTreeView::IsIdleCatalog(const CCatalogItem* record, bool withEntryBlock) const {
  return IsCatalogKind(record) && record->m_nRunKind == kRunIdle && HasEntryBlock(*record) == withEntryBlock;
}

// A task counts as idle when BusyPathOfTask finds no path for it. An item without a record, or one
// that is a catalog or folder, gives false.
bool CharrowgleamTreeView::IsIdleTask(HTREEITEM item) const {
  const std::shared_ptr<CCatalogItem>& record = nodes_.Record(item);
  return record && record->m_nNodeKind == kNodeTask && BusyPathOfTask(*record) == nullptr;
}

// The text goes to the program log before the message box opens, so it is logged while the box
// still waits for an answer.
void CharrowgleamTreeView::ReportStandIn(const char* what) const {
  const std::string text = FormatText("%s is not available yet", what);
  WriteProgramLog(text);
  platform::MessageBox(mainFrame_, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool CharrowgleamTreeView::RunCatalogCommand(
    const std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)>& handler) {
  if (!handler) return false;
  handler(CatalogOnPath(currentItem_), nodes_.TopLevel(currentItem_));
  return true;
}

// The catalog operations are settled first by one shared rule; the switch holds the commands with
// rules of their own. OnCommand asks here again before it runs anything, so a rule changed here
// governs both the menu and the action.
bool CharrowgleamTreeView::IsCommandEnabled(platform::WPARAM id) const {
  const std::shared_ptr<CCatalogItem>& record = nodes_.Record(currentItem_);
  if (FindCatalogOperation(id) != nullptr) {
    // An unset mailAvailable_ counts as no mail. This test comes on top of the idle catalog rule
    // below, it does not replace it.
    if (id == ID_MAIL_BACKUP && !(mailAvailable_ && mailAvailable_())) return false;
    return IsIdleCatalog(record.get(), true);
  }
  switch (id) {
    case ID_REPAIR_INCOMPLETE_CATALOG:
      return IsIdleCatalog(record.get(), false);
    case ID_RECREATE_CATALOG:
    case ID_TREE_RESTORE:
    case ID_BROWSE_REMOTE_SERVER:
      return record != nullptr;
    case ID_EDIT_CATALOG_COMMENT:
      // Takes the record from GetCurrentCatalogRecord and not from the current item itself, and
      // does not ask whether the catalog is idle.
      return IsCatalogKind(GetCurrentCatalogRecord());
    case ID_PREPARE_BACKUP:
      // Needs a task but not an idle one, unlike the group below.
      return record && record->m_nNodeKind == kNodeTask;
    case ID_RESET_TASK:
    case ID_DELETE_TASK:
    case ID_EXPORT_TASK:
    case ID_OPEN_LOG_FILE:
    case ID_DELETE_LOG_FILE:
      return IsIdleTask(currentItem_);
    case ID_TREE_PROPERTIES:
      // Enabled even when there is no current item, so ShowProperties can be called with item 0.
      return true;
    default:
      return false;
  }
}

// The result tells whether the command belongs to the tree, not whether something ran. A disabled
// command also returns true, so the caller does not offer it elsewhere; false leaves the command
// to others.
bool CharrowgleamTreeView::OnCommand(platform::WPARAM id) {
  // This list has to name the same ids as IsCommandEnabled and the switch below. An id left out
  // here would look enabled in the menu but never reach its case.
  const bool isTreeCommand = FindCatalogOperation(id) != nullptr || id == ID_REPAIR_INCOMPLETE_CATALOG ||
                             id == ID_RECREATE_CATALOG || id == ID_TREE_RESTORE || id == ID_BROWSE_REMOTE_SERVER ||
                             id == ID_EDIT_CATALOG_COMMENT || id == ID_PREPARE_BACKUP || id == ID_RESET_TASK ||
                             id == ID_DELETE_TASK || id == ID_EXPORT_TASK || id == ID_OPEN_LOG_FILE ||
                             id == ID_DELETE_LOG_FILE || id == ID_TREE_PROPERTIES;
  if (!isTreeCommand) return false;
  if (!IsCommandEnabled(id)) return true;
  if (const CatalogOperation* operation = FindCatalogOperation(id)) {
    if (id == ID_UPDATE_CATALOG && RunCatalogCommand(catalogCommands_.updateCatalog)) return true;
    if (id == ID_REPAIR_COMPRESSED_BACKUP && RunCatalogCommand(catalogCommands_.repairBackupSet)) return true;
    if (id == ID_VERIFY_DISC_BACKUP && RunCatalogCommand(catalogCommands_.verifyDiscBackup)) return true;
    if (id == ID_RECREATE_BACKUP_VOLUME && RunCatalogCommand(catalogCommands_.recreateBackupVolume)) return true;
    if (const int mode = TransferModeOf(id); mode >= 0 && catalogCommands_.transferBackupSet) {
      catalogCommands_.transferBackupSet(CatalogOnPath(currentItem_), nodes_.TopLevel(currentItem_), mode);
      return true;
    }
    ReportStandIn(operation->standIn);
    return true;
  }
  switch (id) {
    case ID_REPAIR_INCOMPLETE_CATALOG:
      if (!RunCatalogCommand(catalogCommands_.repairIncompleteCatalog)) ReportStandIn("Repairing an incomplete catalog");
      break;
    case ID_RECREATE_CATALOG:
      if (catalogCommands_.recreateCatalog)
        catalogCommands_.recreateCatalog(nodes_.Record(CatalogOnPath(currentItem_)), nodes_.Text(nodes_.TopLevel(currentItem_)));
      else
        ReportStandIn("Recreating a catalog");
      break;
    case ID_TREE_RESTORE:
      // On a task row the level is 0 and the restore gets item 0, that is, no particular catalog.
      // On a catalog or a folder below it, it gets the catalog on the path.
      RestoreFromTree(nodes_.Level(currentItem_) == 0 ? 0 : CatalogOnPath(currentItem_));
      break;
    case ID_BROWSE_REMOTE_SERVER:
      if (outputs_.browseRemoteServer) outputs_.browseRemoteServer(nodes_.TopLevel(currentItem_));
      break;
    case ID_EDIT_CATALOG_COMMENT:
      if (outputs_.commentDialog) outputs_.commentDialog(nodes_.Record(CatalogOnPath(currentItem_)));
      break;
    case ID_PREPARE_BACKUP:
      PrepareBackup();
      break;
    case ID_RESET_TASK:
      ResetTask(currentItem_, true);
      break;
    case ID_DELETE_TASK:
      DeleteTask(currentItem_, true);
      break;
    case ID_EXPORT_TASK:
      if (catalogCommands_.exportTask)
        catalogCommands_.exportTask(nodes_.Text(currentItem_));
      else
        ReportStandIn("Exporting a task");
      break;
    case ID_OPEN_LOG_FILE:
      OpenTaskLog();
      break;
    case ID_DELETE_LOG_FILE:
      DeleteTaskLog(nodes_.Text(currentItem_));
      break;
    case ID_TREE_PROPERTIES:
      ShowProperties(currentItem_);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace harrowg9
