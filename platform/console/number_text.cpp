#include "platform/console/number_text.hpp"

namespace platform {
namespace {

// Room for a 64-bit number in decimal with its sign.
constexpr std::size_t DECIMAL_CHARS = 24;

// Writes n in decimal so that it ends just before `end`; gives where it
// starts (at most 20 characters before).
char* decimal_before(char* end, long long n) {
  char* p = end;
  // The magnitude as unsigned, so that the most negative number has one.
  unsigned long long m =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (n < 0) *--p = '-';
  return p;
}

}  // namespace

void append_decimal(std::string& out, long long n, int width) {
  char digits[DECIMAL_CHARS];
  char* const end = digits + sizeof digits;
  const char* p = decimal_before(end, n);
  const auto length = static_cast<int>(end - p);
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(p, static_cast<std::size_t>(length));
}

void append_cursor_move(std::string& out, int row, int col) {
  char text[32];
  char* const end = text + sizeof text;
  char* p = end;
  *--p = 'H';
  p = decimal_before(p, col);
  *--p = ';';
  p = decimal_before(p, row);
  *--p = '[';
  *--p = '\x1b';
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace platform
