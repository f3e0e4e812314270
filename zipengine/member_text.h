#pragma once
// Bytes a member keeps: its stored name, its extra fields. A directory read from an archive lends
// its members these bytes from one block it holds for all of them, so that 100,000 members cost
// one allocation and no heap header each; a copy of a member, or a text given to it, owns its bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zipengine {

class MemberText {
 public:
  MemberText() = default;
  MemberText(const MemberText& other) { Assign(other.View()); }
  MemberText& operator=(const MemberText& other);
  // Lent bytes stay lent: a member moved out of its directory must not outlive the directory.
  MemberText(MemberText&& other) noexcept;
  MemberText& operator=(MemberText&& other) noexcept;
  MemberText& operator=(std::string_view text);
  ~MemberText() { Release(); }

  // Copies `text` into bytes of its own.
  void Assign(std::string_view text);
  void Append(std::string_view text);
  // Takes the bytes of `text` as they stand: they must live as long as this text and every text
  // moved from it.
  void Lend(std::string_view text);

  std::string_view View() const { return {data_, size_}; }
  operator std::string_view() const { return View(); }  // NOLINT: read wherever a view is
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

  friend bool operator==(const MemberText& text, std::string_view other) { return text.View() == other; }

 private:
  void Release();

  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
  bool owned_ = false;
};

}  // namespace zipengine
