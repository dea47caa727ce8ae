/*
 * Keeps two forms of one file name, upper-cased for the screen and as typed for the host, and
 * picks the one to open.
 */
#include "qorv/shell/file_name.hpp"

#include <array>

#include "platform/keyboard.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

void upper_case_file_name(std::span<char> name) {
  for (char& c : name) {
    if (c == 0) return;
    c = platform::ascii::upper(c);
  }
}

void take_file_name_entry(ProgramState& ps, bool changed) {
  if (changed || ps.typed_file_name.empty()) ps.typed_file_name = ps.file_name.data();
  upper_case_file_name(ps.file_name);
}

std::string host_file_name(const ProgramState& ps) {
  std::array<char, FILE_NAME_BYTES> upper{};
  ps.typed_file_name.copy(upper.data(), upper.size() - 1);
  upper_case_file_name(upper);
  // Typed "a.txt" is returned while file_name holds "A.TXT"; once file_name reads "B.TXT", that is
  // returned.
  if (ps.typed_file_name.empty() || std::string(upper.data()) != ps.file_name.data())
    return ps.file_name.data();
  return ps.typed_file_name;
}

}  // namespace qorv
