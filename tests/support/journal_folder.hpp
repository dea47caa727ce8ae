// A journal of writes in a test's own folder, never the user's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/journal/journal.hpp"

namespace test_support {

inline std::unique_ptr<platform::journal::Journal> journal_in(
    const std::string& folder, std::uint64_t cap = platform::journal::DEFAULT_CAP) {
  platform::journal::Settings s;
  s.on = true;
  s.folder = folder;
  s.cap = cap;
  return std::make_unique<platform::journal::Journal>(s, "test");
}

}  // namespace test_support
