#pragma once
// The server side of components: the lock count a server's DllCanUnloadNow reads, objects made
// plainly or as part of an outer object (aggregation), and the class factory that makes them.
//
// A class T derives from its interfaces and implements
//   void* QueryLocalInterface(REFIID iid)
// returning its interface pointer for each interface id it has (IUnknown excepted), else null.
// Its IUnknown operations come from the wrapper it is made in.
#include <atomic>
#include <utility>

#include "platform/com/com_types.h"

namespace platform {

// Live objects and LockServer calls of one server module.
class ServerModuleLock {
 public:
  void Lock() { ++count_; }
  void Unlock() { --count_; }
  long Count() const { return count_; }

 private:
  std::atomic<long> count_{0};
};

// A plain object: its own reference count, answering IUnknown through its first interface.
template <class T>
class ComObject final : public T {
 public:
  template <class... Arguments>
  explicit ComObject(ServerModuleLock& lock, Arguments&&... arguments)
      : T(std::forward<Arguments>(arguments)...), lock_(lock) {
    lock_.Lock();
  }
  ~ComObject() { lock_.Unlock(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : T::QueryLocalInterface(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ServerModuleLock& lock_;
  std::atomic<ULONG> references_{0};
};

// The part of an aggregated object the outer object's callers see: every IUnknown call goes to
// the outer object.
template <class T>
class ContainedComObject final : public T {
 public:
  explicit ContainedComObject(IUnknown* outer) : outer_(outer) {}
  HRESULT QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

 private:
  IUnknown* outer_;
};

// An object made as part of an outer one: the outer object holds this inner unknown, which
// owns the object and answers for its interfaces.
template <class T>
class AggregatedComObject final : public IUnknown {
 public:
  AggregatedComObject(ServerModuleLock& lock, IUnknown* outer) : lock_(lock), contained_(outer) { lock_.Lock(); }
  ~AggregatedComObject() { lock_.Unlock(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *object = contained_.QueryLocalInterface(iid);
    if (!*object) return E_NOINTERFACE;
    contained_.AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ServerModuleLock& lock_;
  ContainedComObject<T> contained_;
  std::atomic<ULONG> references_{0};
};

// The factory of class T. Its references do not keep the server loaded; LockServer does.
template <class T>
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(ServerModuleLock& lock) : lock_(lock) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    IUnknown* made;
    if (outer) {
      if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
      made = new AggregatedComObject<T>(lock_, outer);
    } else {
      made = static_cast<IUnknown*>(static_cast<T*>(new ComObject<T>(lock_)));
    }
    made->AddRef();
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) lock_.Lock();
    else lock_.Unlock();
    return S_OK;
  }

 private:
  ServerModuleLock& lock_;
  std::atomic<ULONG> references_{0};
};

}  // namespace platform
