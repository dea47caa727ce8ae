// What a program does with the host process before the PC starts: a
// standard descriptor that was closed is opened on /dev/null in its place
// (so that no file the program opens later takes its number, and a closed
// input reads as the end of input), and text for standard output is written
// with its failure told (a standard output that was closed is one).
#pragma once

#include <string>

namespace platform::runner {

// Opens /dev/null for each of descriptors 0, 1 and 2 that is not open.
// False when that failed (the process then has no sane descriptors).
bool open_standard_descriptors();
// Whether standard output was closed then: what the program writes to it
// fails, as with EBADF, although /dev/null holds its place.
bool standard_output_was_closed();

// Writes text to standard output. The exit status: 0, or 1 with
// "<program>: standard output: <reason>" on standard error when the text
// could not be written in full.
int print_text(const std::string& program, const std::string& text);

}  // namespace platform::runner
