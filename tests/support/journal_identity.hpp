// Whether the journal's entries keep their target's identity: an older
// format keeps none, and a torn entry of it is then never undone.
#pragma once

#include <gtest/gtest.h>

#include "platform/journal/journal.hpp"

namespace test_support {

// The newest entry's identity was kept. From format 2 on it must be, for a
// target whose identity can be had.
inline bool identity_kept(const platform::journal::Contents& c) {
  const bool kept = !c.entries.empty() && c.entries.back().entry.target.identity.known;
  if (platform::journal::FORMAT_VERSION >= 2) {
    EXPECT_TRUE(kept) << "format 2 keeps the identity";
  }
  return kept;
}

}  // namespace test_support
