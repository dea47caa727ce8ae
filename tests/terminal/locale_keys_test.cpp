// Typed characters in the terminal's own character set: in a Latin-1
// locale each byte from 0x80 up is a Latin-1 character and arrives as its
// CP437 code, as the same character does from a UTF-8 terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.hpp"
#include "tests/terminal/pty_child.hpp"

namespace platform::terminal {
namespace {

// The keys that typed gives, in the locale.
std::string keys_typed_in(const char* locale, const std::string& typed) {
  const pty_child::TypedKeys got = pty_child::type_keys(typed + "q", "xterm", locale);
  if (!WIFEXITED(got.run.status) || WEXITSTATUS(got.run.status) != 0) return "the child failed";
  return got.keys;
}

TEST(LocaleKeys, Latin1BytesArriveAsTheirCp437Codes) {
  // A Latin-1 locale made for the test.
  const test_support::TempDir dir;
  const std::string made = dir.file("en_US.ISO-8859-1");
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" + made + "' >/dev/null 2>&1";
  [[maybe_unused]] const int ignored = std::system(command.c_str());  // warnings give status 1
  ASSERT_EQ(::access((made + "/LC_CTYPE").c_str(), R_OK), 0) << "localedef failed";
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  // é, Ç, ¾ (not in CP437: dropped), a, Alt+é (dropped), Alt+x.
  EXPECT_EQ(keys_typed_in("en_US.ISO-8859-1",
                          "\xE9\xC7\xBE"
                          "a\x1b\xE9\x1bx"),
            "0082 0080 1E61 2D00 ");
  // The same characters from a UTF-8 terminal.
  EXPECT_EQ(keys_typed_in("C.UTF-8",
                          "\xC3\xA9\xC3\x87"
                          "a"),
            "0082 0080 1E61 ");
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace platform::terminal
