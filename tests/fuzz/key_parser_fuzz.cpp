// The terminal key parser on any bytes, with pauses (the Esc timeout)
// wherever two 0xFE bytes stand together: nothing is held after a pause,
// and every key comes from at least one byte.
#include <cstdint>
#include <vector>

#include "platform/terminal/key_parser.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::terminal::KeyParser parser;
  std::vector<platform::KeyCode> keys;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE && i + 1 < size && data[i + 1] == 0xFE) {
      parser.timeout(keys);
      FUZZ_CHECK(!parser.pending());
      ++i;
      continue;
    }
    parser.add(data[i], keys);
    ++bytes;
    FUZZ_CHECK(keys.size() <= bytes);
  }
  parser.timeout(keys);
  FUZZ_CHECK(!parser.pending());
  FUZZ_CHECK(keys.size() <= bytes);
  return 0;
}
