// qorv's number parsers on any text, against a reference that does the
// same sums in 64 bits and keeps the low 16 or 32 bits at the end.
#include <cstdint>
#include <string>

#include "qorv/dialogs/parsers.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

std::uint64_t digit(unsigned char c, unsigned base) {
  if (base == 16) {
    if (c >= 'a' && c <= 'z') return c - 87u;
    if (c >= 'A' && c <= 'F') return c - 55u;
    if (c >= '0' && c <= '9') return c - 48u;
    return c;
  }
  return static_cast<std::uint64_t>(c) - '0';
}

std::uint64_t reference(const std::string& text, unsigned base, bool blanks_only_in_front) {
  std::uint64_t v = 0;
  bool started = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if (c == ' ' && (!blanks_only_in_front || !started)) continue;
    started = true;
    v = v * base + digit(c, base);
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(qorv::parse_decimal(text) == (reference(text, 10, false) & 0xFFFF));
  FUZZ_CHECK(qorv::parse_octal(text) == (reference(text, 8, false) & 0xFFFF));
  FUZZ_CHECK(qorv::parse_hex(text) == (reference(text, 16, false) & 0xFFFF));
  FUZZ_CHECK(qorv::parse_long_decimal(text) == (reference(text, 10, true) & 0xFFFFFFFF));
  return 0;
}
