#pragma once
// One member of an option page and the settings-table entry it is kept under. A page's list of
// these drives loading from the store, writing on OK, the snapshot and Cancel; a task-script
// reader or writer walks the same lists, taking the entries the table marks as carried by tasks.
#include <string>
#include <variant>

#include "harrowg9/dialogs/settings_table.h"

namespace harrowg9 {

// The value of a bound member: a number (check box, radio index, count) or a text (passwords as
// typed; scrambling belongs to the store).
using BoundValue = std::variant<int, std::string>;

enum class BindingUse {
  StoredAndSnapshot,  // loaded, written on OK, put back on Cancel
  StoredOnly,         // loaded and written; Cancel leaves it as it is
  SnapshotOnly,       // no key: only put back on Cancel
};

struct OptionBinding {
  OptionBinding(int* boundMember, const Setting& boundSetting,
                BindingUse bindingUse = BindingUse::StoredAndSnapshot)
      : member(boundMember), setting(&boundSetting), use(bindingUse) {}
  OptionBinding(std::string* boundMember, const Setting& boundSetting,
                BindingUse bindingUse = BindingUse::StoredAndSnapshot)
      : member(boundMember), setting(&boundSetting), use(bindingUse) {}
  // A member without a key that Cancel puts back.
  static OptionBinding SnapshotOnly(int* boundMember) { return OptionBinding(boundMember); }

  bool IsStored() const { return use != BindingUse::SnapshotOnly; }
  bool InSnapshot() const { return use != BindingUse::StoredOnly; }
  bool Binds(const void* candidate) const;

  BoundValue Value() const;
  // The value must be of the member's kind.
  void Assign(const BoundValue& value) const;

  // The value kind is the alternative held.
  std::variant<int*, std::string*> member;
  // Null for a member without a key.
  const Setting* setting;
  BindingUse use;

 private:
  explicit OptionBinding(int* boundMember)
      : member(boundMember), setting(nullptr), use(BindingUse::SnapshotOnly) {}
};

}  // namespace harrowg9
