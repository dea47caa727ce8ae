#include "qorv/shell/file_name.hpp"

namespace qorv {

void upper_case_file_name(std::span<char> name) {
  for (char& c : name) {
    if (c == 0) return;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace qorv
