#pragma once
// System libraries that only some runs call, loaded at first use, and their functions, each
// looked up at its first call: a program maps such a library, and every library it brings, only
// once it uses it. A library's functions are declared as objects of the caller's namespace under
// the functions' own names, where unqualified calls find them before the library's declarations.
// Callers check that the library loaded before the first call.
#include <atomic>
#include <mutex>

#include "platform/base/module_instance.h"

namespace platform {

// A library of the system by its file name, loaded (LoadSystemLibrary) when first asked for and
// kept for the process.
class SystemLibrary {
 public:
  explicit constexpr SystemLibrary(const char* fileName) : fileName_(fileName) {}

  const char* FileName() const { return fileName_; }
  // False when the library cannot be loaded.
  bool Loaded() const { return Module() != nullptr; }
  // The function of that name in the library or the libraries it brings; null when missing.
  void* Entry(const char* name) const;

 private:
  HMODULE Module() const;

  const char* fileName_;
  mutable std::once_flag loading_;
  mutable HMODULE module_ = nullptr;
};

namespace library_function_detail {

template <typename Pointer>
class LazyEntry {
 public:
  constexpr LazyEntry(const SystemLibrary& library, const char* name) : library_(library), name_(name) {}

 protected:
  Pointer Entry() const {
    Pointer entry = entry_.load(std::memory_order_acquire);
    if (entry == nullptr) {
      entry = reinterpret_cast<Pointer>(library_.Entry(name_));
      entry_.store(entry, std::memory_order_release);
    }
    return entry;
  }

 private:
  const SystemLibrary& library_;
  const char* name_;
  mutable std::atomic<Pointer> entry_{nullptr};
};

}  // namespace library_function_detail

template <typename Function>
class LibraryFunction;

template <typename Result, typename... Arguments>
class LibraryFunction<Result (*)(Arguments...)> : library_function_detail::LazyEntry<Result (*)(Arguments...)> {
 public:
  using library_function_detail::LazyEntry<Result (*)(Arguments...)>::LazyEntry;

  Result operator()(Arguments... arguments) const { return this->Entry()(arguments...); }
};

// A function with a variable argument list (curl_easy_setopt): the extra arguments are passed on
// as given.
template <typename Result, typename... Arguments>
class LibraryFunction<Result (*)(Arguments..., ...)>
    : library_function_detail::LazyEntry<Result (*)(Arguments..., ...)> {
 public:
  using library_function_detail::LazyEntry<Result (*)(Arguments..., ...)>::LazyEntry;

  template <typename... More>
  Result operator()(Arguments... arguments, More... more) const {
    return this->Entry()(arguments..., more...);
  }
};

}  // namespace platform

// Declares the library's function `name` as such an object in the namespace where it stands.
#define HG_LIBRARY_FUNCTION(library, name) \
  inline const ::platform::LibraryFunction<decltype(&::name)> name{library, #name};
