#include "platform/console/number_text.hpp"

namespace platform {

void append_decimal(std::string& out, long long n, int width) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  // The magnitude as unsigned, so that the most negative number has one.
  unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n)
                               : static_cast<unsigned long long>(n);
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (n < 0) *--p = '-';
  const auto length = static_cast<int>(end - p);
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(p, static_cast<std::size_t>(length));
}

void append_cursor_move(std::string& out, int row, int col) {
  out += "\x1b[";
  append_decimal(out, row);
  out += ';';
  append_decimal(out, col);
  out += 'H';
}

}  // namespace platform
