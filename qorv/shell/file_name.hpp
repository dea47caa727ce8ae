// The file name of the transfers and the page view: DOS drive, path and
// name, at most 50 characters, kept in upper case.
#pragma once

#include <span>

namespace qorv {

// Turns the letters a to z of the zero-terminated name into A to Z; every
// other character ("~", "{", bytes from 0x7F up) stays as typed.
void upper_case_file_name(std::span<char> name);

}  // namespace qorv
