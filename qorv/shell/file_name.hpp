// The file name of the transfers and the page view: DOS drive, path and
// name, at most 50 characters, kept in upper case.
#pragma once

#include <span>
#include <string>

namespace qorv {

struct ProgramState;

// Turns the letters a to z of the zero-terminated name into A to Z; every
// other character ("~", "{", bytes from 0x7F up) stays as typed.
void upper_case_file_name(std::span<char> name);

}  // namespace qorv

namespace qorv {

// After the name field was edited: keeps the name as typed, which the host
// file is looked up by, and upper-cases file_name, which the screen shows.
// A field that no key changed keeps the name the last entry was typed as,
// so the offered name reaches the same host file as before.
void take_file_name_entry(ProgramState& ps, bool changed);

// The name a file is opened by: the name as typed when file_name is its
// upper-cased form, else file_name itself.
std::string host_file_name(const ProgramState& ps);

}  // namespace qorv
