/*
 * Copies option-page settings between a job's pages and a task record, driven by two tables that
 * pair each setting with a record member. Both directions walk the same tables and find the page
 * value through FindJobBinding, so a row added to a table takes effect for reading and writing
 * alike. A setting that no page binds is passed over both ways. Only reading looks at the layout;
 * writing fills the record members regardless of it.
 */
#include "harrowg9/tasks/task_record_settings.h"

#include <string>
#include <variant>

#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {

namespace {

using namespace settings;

// Tells which layouts store a number field. It keeps a field the layout lacks from overwriting the
// value a page already has.
enum class Held { Always, FromAB4, CurrentOnly };

// The pointer to member lets one loop reach a different field of the record for each row.
struct NumberField {
  const Setting* setting;
  std::uint32_t TaskRecord::*member;
  Held held;
};

// Settings listed here must be bound to an int, because std::get<int> throws on a binding that
// holds another type.
constexpr NumberField kNumberFields[] = {
    {&kAfterFilterEnable, &TaskRecord::afterFilterEnable, Held::Always},
    {&kAfterDay, &TaskRecord::afterDay, Held::Always},
    {&kAfterMonth, &TaskRecord::afterMonth, Held::Always},
    {&kAfterYear, &TaskRecord::afterYear, Held::Always},
    {&kCompressionLevel, &TaskRecord::compressionLevel, Held::Always},
    {&kUseTemporary, &TaskRecord::useTemporary, Held::FromAB4},
    {&kFolderName, &TaskRecord::folderName, Held::Always},
    {&kMove, &TaskRecord::move, Held::Always},
    {&kMultiVolume, &TaskRecord::multiVolume, Held::Always},
    {&kSkipLockedFiles, &TaskRecord::skipLockedFiles, Held::Always},
    {&kTurnOffArchiveBit, &TaskRecord::turnOffArchiveBit, Held::Always},
    {&kFilterMode, &TaskRecord::filterMode, Held::Always},
    {&kMD5, &TaskRecord::md5, Held::CurrentOnly},
    {&kNoCompletionMessage, &TaskRecord::noCompletionMessage, Held::Always},
    {&kMedia, &TaskRecord::media, Held::CurrentOnly},
    {&kEject, &TaskRecord::eject, Held::CurrentOnly},
    {&kAuto, &TaskRecord::autoBurn, Held::CurrentOnly},
    {&kFinalize, &TaskRecord::finalize, Held::CurrentOnly},
    {&kMethod, &TaskRecord::method, Held::CurrentOnly},
    {&kTray, &TaskRecord::tray, Held::CurrentOnly},
    {&kIncludeEmptyFolder, &TaskRecord::includeEmptyFolder, Held::CurrentOnly},
    {&kTargetFolderOverwrite, &TaskRecord::overwrite, Held::CurrentOnly},
    {&kVerify, &TaskRecord::verify, Held::CurrentOnly},
    {&kSpeed, &TaskRecord::speed, Held::CurrentOnly},
    {&kVSS, &TaskRecord::vss, Held::CurrentOnly},
};

struct TextField {
  const Setting* setting;
  std::array<char, kTaskFilterTextSize> TaskRecord::*member;
};

// Text rows carry no Held value: both filter texts are taken from a record of any layout.
constexpr TextField kTextFields[] = {
    {&kExclude, &TaskRecord::exclude},
    {&kInclude, &TaskRecord::include},
};

bool IsHeld(Held held, TaskRecordLayout layout) {
  switch (held) {
    case Held::Always:
      return true;
    case Held::FromAB4:
      // Written as an exclusion, so AB4 and the current layouts count as holding the field.
      return layout != TaskRecordLayout::ABS3 && layout != TaskRecordLayout::AB31;
    case Held::CurrentOnly:
      return layout == TaskRecordLayout::AB60 || layout == TaskRecordLayout::AB61;
  }
  return false;
}

}  // namespace

const OptionBinding* FindJobBinding(const CTaskJob& job, const Setting& setting) {
  for (const COptionPage* page : job.Pages()) {
    if (page == nullptr) continue;
    // Settings are matched by address, not by name, so tables and pages must refer to the same
    // Setting object. The first page that binds it wins.
    for (const OptionBinding& binding : page->Bindings())
      if (binding.setting == &setting) return &binding;
  }
  return nullptr;
}

bool PutPageSettings(const CTaskJob& job, TaskRecord& record) {
  for (const NumberField& field : kNumberFields) {
    // The casts here and in TakePageSettings undo each other: -1 is stored as 4294967295 and comes
    // back as -1.
    if (const OptionBinding* binding = FindJobBinding(job, *field.setting))
      record.*field.member = static_cast<std::uint32_t>(std::get<int>(binding->Value()));
  }
  for (const TextField& field : kTextFields) {
    const OptionBinding* binding = FindJobBinding(job, *field.setting);
    // On a false return the record is already partly filled with the numbers and any earlier text,
    // so the caller should not use it.
    if (binding && !SetRecordText(record.*field.member, std::get<std::string>(binding->Value()))) return false;
  }
  return true;
}

void TakePageSettings(const TaskRecord& record, TaskRecordLayout layout, CTaskJob& job) {
  for (const NumberField& field : kNumberFields) {
    const OptionBinding* binding = FindJobBinding(job, *field.setting);
    if (binding && IsHeld(field.held, layout)) binding->Assign(static_cast<int>(record.*field.member));
  }
  for (const TextField& field : kTextFields) {
    if (const OptionBinding* binding = FindJobBinding(job, *field.setting))
      binding->Assign(RecordText(record.*field.member));
  }
}

}  // namespace harrowg9
