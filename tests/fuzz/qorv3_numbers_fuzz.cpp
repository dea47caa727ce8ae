// qorv3's number and name entries on any typed keys: the first byte picks
// the base and the width, the rest are keys (each byte one key, as from a
// pipe). A saturated number equals the wrapped one unless it stands at a
// 64-bit limit, a name never exceeds its width, and the input is read in
// the same way whichever overflow rule is asked for.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/console/console.hpp"
#include "platform/pc.hpp"
#include "qorv3/line_input.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/support/scripted_front_end.hpp"

namespace {

struct Scanned {
  bool any = false;
  std::int64_t value = 0;
  std::string name;
  bool named = false;
  std::size_t keys_used = 0;
};

Scanned scan(const std::uint8_t* data, std::size_t size, int base, int width,
             qorv3::Overflow overflow) {
  platform::Pc pc(std::make_unique<platform::FakeClock>());
  // The keys one at a time, at waits and polls; then the input has ended.
  test_support::ScriptedFrontEnd keys;
  for (std::size_t i = 0; i < size; ++i) keys.add(platform::key_for_char(data[i]));
  keys.key_every_polls = 1;
  keys.on_empty = test_support::ScriptedFrontEnd::input_ends(platform::RunEnd::Why::END_OF_INPUT);
  pc.attach(&keys);
  platform::Console console(pc);
  qorv3::LineInput in;
  Scanned out;
  try {
    out.any = qorv3::scan_number(in, console, base, width, out.value, overflow);
    out.named = qorv3::scan_word(in, console, 15, out.name);
  } catch (const platform::RunEnd&) {
  }
  pc.attach(nullptr);
  out.keys_used = size - keys.steps_left();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static constexpr int BASES[] = {8, 10, 16};
  const int base = BASES[data[0] % 3];
  const int width = (data[0] >> 2) % 8;  // 0: no limit
  const Scanned wrapped = scan(data + 1, size - 1, base, width, qorv3::Overflow::WRAP);
  const Scanned saturated = scan(data + 1, size - 1, base, width, qorv3::Overflow::SATURATE);
  FUZZ_CHECK(wrapped.any == saturated.any);
  FUZZ_CHECK(wrapped.keys_used == saturated.keys_used);
  FUZZ_CHECK(wrapped.name == saturated.name);
  if (saturated.value != std::numeric_limits<std::int64_t>::max() &&
      saturated.value != std::numeric_limits<std::int64_t>::min())
    FUZZ_CHECK(saturated.value == wrapped.value);
  FUZZ_CHECK(wrapped.name.size() <= 15);
  for (const char c : wrapped.name) FUZZ_CHECK(c != ' ' && c != '\n' && c != '\r');
  return 0;
}
