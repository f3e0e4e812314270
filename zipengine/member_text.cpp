/*
 * Keeps a pointer, a size and a flag that tells owned bytes from lent ones. Copying, assigning and
 * appending end in Assign, which allocates for non-empty text; moving and Lend only pass the
 * pointer on, and Release frees owned bytes alone.
 */
#include "zipengine/member_text.h"

#include <cstring>
#include <string>
#include <utility>

namespace zipengine {

MemberText& MemberText::operator=(const MemberText& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

// The source is left empty and not owning, so its destructor frees nothing.
MemberText::MemberText(MemberText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      owned_(std::exchange(other.owned_, false)) {}

MemberText& MemberText::operator=(MemberText&& other) noexcept {
  // Without this check, a self-move would release the bytes it is about to take.
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

MemberText& MemberText::operator=(std::string_view text) {
  Assign(text);
  return *this;
}

void MemberText::Assign(std::string_view text) {
  // Made before the old bytes go: `text` may lie in them.
  char* bytes = nullptr;
  if (!text.empty()) {
    bytes = new char[text.size()];
    std::memcpy(bytes, text.data(), text.size());
  }
  Release();
  data_ = bytes;
  size_ = static_cast<std::uint32_t>(text.size());
  owned_ = bytes != nullptr;
}

void MemberText::Append(std::string_view text) {
  if (text.empty()) return;
  // The joined copy also turns lent bytes into owned ones, leaving the lender's block untouched.
  std::string joined(View());
  joined += text;
  Assign(joined);
}

void MemberText::Lend(std::string_view text) {
  Release();
  data_ = text.data();
  size_ = static_cast<std::uint32_t>(text.size());
  owned_ = false;
}

void MemberText::Release() {
  if (owned_) delete[] data_;
  data_ = nullptr;
  size_ = 0;
  owned_ = false;
}

}  // namespace zipengine
