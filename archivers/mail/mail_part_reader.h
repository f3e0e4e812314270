#pragma once
// Lines of a mail message, part by part: a line belongs to the current part until a line
// starts with "--" and one of the active boundaries. Such a line ends every part inside the
// boundary's own multipart and stays pending until that multipart takes it.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace harrowg9 {

class MailPartReader {
 public:
  // Where a reader stands in its input: what a new reader over the same input needs to read on
  // from there as this one would.
  struct Place {
    std::uint64_t offset = 0;
    std::string pushed;
    std::vector<std::string> boundaries;
    bool pending = false;
    std::size_t pendingIndex = 0;
    bool pendingClosing = false;
  };

  explicit MailPartReader(std::istream& in) : in_(in) {}
  // Reads on from `place` of the same input.
  MailPartReader(std::istream& in, const Place& place);

  // Nothing when the input cannot tell its position.
  std::optional<Place> CurrentPlace();

  // The next line of the current part, with its line end. False at the end of the part: at a
  // boundary line (see pendingBoundary) or at the end of the input.
  bool ReadLine(std::string& line);

  // Text to be read again before the rest of the input.
  void PushBack(const std::string& text) { pushed_.insert(pushedAt_, text); }

  // Boundaries nest: the index returned names the new boundary while it is active.
  std::size_t PushBoundary(const std::string& boundary);
  void PopBoundary();
  std::size_t depth() const { return boundaries_.size(); }

  // After ReadLine returned false: whether a boundary line ended the part, which one, and
  // whether it was a closing one ("--" boundary "--").
  bool atBoundary() const { return pending_; }
  std::size_t pendingBoundary() const { return pendingIndex_; }
  bool pendingClosing() const { return pendingClosing_; }
  void ConsumeBoundary() { pending_ = false; }

  // Reads and drops the rest of the current part.
  void SkipPart();

 private:
  bool NextRawLine(std::string& line);
  void CheckBoundary(const std::string& line);

  std::istream& in_;
  std::string pushed_;
  std::size_t pushedAt_ = 0;
  std::vector<std::string> boundaries_;
  bool pending_ = false;
  std::size_t pendingIndex_ = 0;
  bool pendingClosing_ = false;
};

}  // namespace harrowg9
