#pragma once
// Heap data that travels with a posted message. The poster hands it over with PostOwned; from
// then on the message layer owns it until the receiver takes it with TakeOwned<T>(param) inside
// its handler. A payload nobody takes is deleted by the layer: when the post fails (dead target,
// ended thread), when the queue drops the message (its thread ends) and when the message has
// been dispatched without its handler taking it (the target died meanwhile, or the handler did
// not want it). So a payload is deleted exactly once, whatever happens to its message.
//
//   platform::PostOwned(frame, UM_HISTORY_CHANGED, 0, std::make_unique<std::string>(path));
//   ...
//   case UM_HISTORY_CHANGED:
//     if (auto path = platform::TakeOwned<std::string>(lParam)) Reload(*path);
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "platform/base/win_types.h"

namespace platform {

// One owned object of any type; what the queue holds beside a posted message.
class OwnedPayload {
 public:
  OwnedPayload() = default;
  template <typename T>
  explicit OwnedPayload(std::unique_ptr<T> object)
      : object_(object.release(), [](void* p) { delete static_cast<T*>(p); }), type_(&typeid(T)) {}

  // The value the message carries in place of the object: its address.
  std::uintptr_t Key() const { return reinterpret_cast<std::uintptr_t>(object_.get()); }
  explicit operator bool() const { return object_ != nullptr; }

  // The object when it is a T; null (the payload kept) for any other type.
  template <typename T>
  std::unique_ptr<T> Release() {
    if (!object_ || *type_ != typeid(T)) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object_.release()));
  }

 private:
  std::unique_ptr<void, void (*)(void*)> object_{nullptr, nullptr};
  const std::type_info* type_ = nullptr;
};

// PostMessage and PostThreadMessage with a payload the layer owns from now on; the payload is
// deleted at once when the post fails.
BOOL PostOwnedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, OwnedPayload payload);
BOOL PostThreadOwnedMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam, OwnedPayload payload);

// The payload of the message being handled on the calling thread whose key is `param`; empty
// when there is none (a sent message, a payload taken before).
OwnedPayload TakeOwnedPayload(std::uintptr_t param);

// The payload travels in lParam.
template <typename T>
BOOL PostOwned(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
  const auto lParam = static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(payload.get()));
  return PostOwnedMessage(hwnd, message, wParam, lParam, OwnedPayload(std::move(payload)));
}

// The payload travels in wParam.
template <typename T>
BOOL PostOwned(HWND hwnd, UINT message, std::unique_ptr<T> payload, LPARAM lParam) {
  const auto wParam = static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(payload.get()));
  return PostOwnedMessage(hwnd, message, wParam, lParam, OwnedPayload(std::move(payload)));
}

// A thread message whose payload travels in lParam.
template <typename T>
BOOL PostThreadOwned(DWORD threadId, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
  const auto lParam = static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(payload.get()));
  return PostThreadOwnedMessage(threadId, message, wParam, lParam, OwnedPayload(std::move(payload)));
}

// Takes the payload of the message being handled; pass the parameter that carries it. Null when
// the message carries no payload of type T.
template <typename T>
std::unique_ptr<T> TakeOwned(std::uintptr_t param) {
  OwnedPayload payload = TakeOwnedPayload(param);
  return payload.template Release<T>();
}

}  // namespace platform
