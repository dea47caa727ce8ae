// Where the journal's next entry goes (inside the journal's own files).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/journal/journal.hpp"

namespace platform::journal {

struct Journal::Place {
  std::vector<SegmentName> segments;
  Tail tail;
  std::uint64_t next_number = 1;
  bool fresh = false;  // a new segment, numbered new_segment
  std::uint64_t new_segment = 1;
  UniqueFd fd;              // the segment appended to, when not fresh
  std::uint64_t grown = 0;  // the segment's size wanted, with the room made ahead
};

}  // namespace platform::journal
