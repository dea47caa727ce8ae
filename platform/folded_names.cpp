// Open addressing with linear probing; the table is kept at most half full.
#include "platform/folded_names.hpp"

#include <cstring>

#include "platform/dos_path.hpp"

namespace platform {

bool FoldedNames::add(std::string_view name) {
  // Room is made before the probe, since slot_of needs an empty slot to stop at. With 64 slots the
  // 33rd name gives 66 > 64, so the table doubles to 128 first.
  if (2 * (count_ + 1) > slots_.size()) grow();
  const auto hash = static_cast<std::uint32_t>(hash_ignoring_case(name));
  Slot& slot = slots_[slot_of(name, hash)];
  if (slot.place != 0) return false;
  // The place is taken before the append moves the end of text_: the first name gets 1, which
  // leaves 0 to mean an empty slot.
  slot = {static_cast<std::uint32_t>(text_.size() + 1), hash};
  text_.append(name);
  text_.push_back('\0');
  ++count_;
  return true;
}

std::optional<std::string_view> FoldedNames::find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(name, static_cast<std::uint32_t>(hash_ignoring_case(name)))];
  if (slot.place == 0) return std::nullopt;
  return name_at(slot);
}

std::size_t FoldedNames::slot_of(std::string_view name, std::uint32_t hash) const {
  // The mask stands in for a modulo because the slot count is a power of two: 64, then doubled.
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].place != 0 &&
         (slots_[at].hash != hash || !same_name_ignoring_case(name_at(slots_[at]), name)))
    at = (at + 1) & mask;
  return at;
}

std::string_view FoldedNames::name_at(const Slot& slot) const {
  const char* start = text_.data() + slot.place - 1;
  return {start, std::strlen(start)};
}

// Twice the slots (64 at first), every name put back by its kept hash.
void FoldedNames::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.place == 0) continue;
    std::size_t at = s.hash & mask;
    while (slots_[at].place != 0) at = (at + 1) & mask;
    // The names are already distinct and text_ is untouched, so slots move over without comparing
    // names.
    slots_[at] = s;
  }
}

}  // namespace platform
