#pragma once
// One function of a system library that only some runs call, looked up at its first call: a
// program maps the library, and every library it brings, only once it uses it. A library's
// functions are declared as objects of the caller's namespace under the functions' own names,
// where unqualified calls find them before the library's declarations. Callers check that the
// library loaded (its entry lookup gives non-null) before the first call.
#include <atomic>

namespace platform {

// The library's function of that name, the library loaded when first asked for; null when the
// library or the function is missing.
using LibraryEntryLookup = void* (*)(const char* name);

template <typename Function>
class LibraryFunction;

template <typename Result, typename... Arguments>
class LibraryFunction<Result (*)(Arguments...)> {
 public:
  constexpr LibraryFunction(LibraryEntryLookup lookup, const char* name) : lookup_(lookup), name_(name) {}

  Result operator()(Arguments... arguments) const { return Entry()(arguments...); }

 private:
  using Pointer = Result (*)(Arguments...);
  Pointer Entry() const {
    Pointer entry = entry_.load(std::memory_order_acquire);
    if (entry == nullptr) {
      entry = reinterpret_cast<Pointer>(lookup_(name_));
      entry_.store(entry, std::memory_order_release);
    }
    return entry;
  }

  LibraryEntryLookup lookup_;
  const char* name_;
  mutable std::atomic<Pointer> entry_{nullptr};
};

// A function with a variable argument list (curl_easy_setopt): the extra arguments are passed on
// as given.
template <typename Result, typename... Arguments>
class LibraryFunction<Result (*)(Arguments..., ...)> {
 public:
  constexpr LibraryFunction(LibraryEntryLookup lookup, const char* name) : lookup_(lookup), name_(name) {}

  template <typename... More>
  Result operator()(Arguments... arguments, More... more) const {
    return Entry()(arguments..., more...);
  }

 private:
  using Pointer = Result (*)(Arguments..., ...);
  Pointer Entry() const {
    Pointer entry = entry_.load(std::memory_order_acquire);
    if (entry == nullptr) {
      entry = reinterpret_cast<Pointer>(lookup_(name_));
      entry_.store(entry, std::memory_order_release);
    }
    return entry;
  }

  LibraryEntryLookup lookup_;
  const char* name_;
  mutable std::atomic<Pointer> entry_{nullptr};
};

}  // namespace platform
