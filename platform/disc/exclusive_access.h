#pragma once
// Exclusive access to a recorder, named after its owner and shared between processes: a lock
// file per recorder in the machine's runtime folder holds the owner's name while it is locked.
// The lock goes with its holder (a closed descriptor or an ended process frees it).
#include "platform/disc/disc_result.h"

#include <string>

namespace platform::disc_detail {

class ExclusiveAccess {
 public:
  explicit ExclusiveAccess(const std::string& uniqueId);
  ~ExclusiveAccess();
  ExclusiveAccess(const ExclusiveAccess&) = delete;
  ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

  // kDiscBusy when someone else holds it; taking it again renames the owner.
  DiscResult Acquire(const std::string& owner);
  void Release();
  bool held() const { return fd_ >= 0; }
  // The name of whoever holds it (this holder included); empty when nobody does.
  std::string Owner() const;

 private:
  std::string path_;
  int fd_ = -1;
};

// Exclusive access for one operation: kept when the holder has it already, taken for the
// operation (and given back after it) when nobody has it, refused with kDiscBusy when somebody
// else has it.
class AccessLoan {
 public:
  explicit AccessLoan(ExclusiveAccess& access);
  ~AccessLoan();
  AccessLoan(const AccessLoan&) = delete;
  AccessLoan& operator=(const AccessLoan&) = delete;
  DiscResult result() const { return result_; }

 private:
  ExclusiveAccess& access_;
  bool taken_ = false;
  DiscResult result_ = kDiscOk;
};

}  // namespace platform::disc_detail
