// A set of names in which names that are the same ignoring case are one:
// the first one added stands for them all. The names lie end to end in one
// block, found through an open-addressed table of their places, so a folder
// of tens of thousands of names costs a few allocations, not one a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FoldedNames {
 public:
  // Adds name unless one that is the same ignoring case is there already;
  // whether it was added.
  bool add(std::string_view name);
  // The name added first that is the same as name ignoring case.
  std::optional<std::string_view> find(std::string_view name) const;
  // The bytes the set holds: the names and the table.
  std::size_t bytes() const { return text_.capacity() + slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t place = 0;  // where the name starts in text_, plus one; 0 for none
    std::uint32_t hash = 0;
  };
  // The slot that holds name, or the empty one where it would go.
  std::size_t slot_of(std::string_view name, std::uint32_t hash) const;
  std::string_view name_at(const Slot& slot) const;
  void grow();

  std::string text_;  // the names, each followed by a NUL
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace platform
