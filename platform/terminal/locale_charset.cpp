/*
 * Sets the process's locale and builds the table for bytes 0x80 to 0xFF, taking each byte's wide
 * character from the C library and looking up its CP437 code.
 */
#include "platform/terminal/locale_charset.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.hpp"

namespace platform::terminal {

TerminalLocale take_locale() {
  // Comes first, as nl_langinfo, MB_CUR_MAX and btowc answer for the locale in force.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return {codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0, locale_byte_charset()};
}

std::optional<ByteCharset> locale_byte_charset() {
  const char* codeset = nl_langinfo(CODESET);
  if (MB_CUR_MAX != 1 || (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0))
    return std::nullopt;
  ByteCharset charset{};
  bool any = false;
  for (int b = 0x80; b < 0x100; ++b) {
    std::int16_t& code = charset[static_cast<std::size_t>(b - 0x80)];
    const wint_t wc = std::btowc(b);
    if (wc == WEOF) {
      code = NOT_A_CHARACTER;
      continue;
    }
    any = true;
    // The C library's wide characters are Unicode.
    const auto cp437 = cp437_from_unicode(static_cast<char32_t>(wc));
    code = cp437 ? static_cast<std::int16_t>(*cp437) : NOT_IN_CP437;
  }
  // A table of nothing but NOT_A_CHARACTER would still replace UTF-8 decoding in the key parser.
  if (!any) return std::nullopt;
  return charset;
}

}  // namespace platform::terminal
