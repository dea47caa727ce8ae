// What both programs do with the host process before the PC starts: a
// standard descriptor that was closed is opened on /dev/null in its place
// (so that no file the program opens later takes its number, and a closed
// input reads as the end of input), and the texts of --help and --version
// go to standard output with their failure told (a standard output that
// was closed is one).
#pragma once

#include <optional>
#include <string>

namespace platform::terminal {

// Opens /dev/null for each of descriptors 0, 1 and 2 that is not open.
// False when that failed (the process then has no sane descriptors).
bool open_standard_descriptors();
// Whether standard output was closed then: what the program writes to it
// fails, as with EBADF, although /dev/null holds its place.
bool standard_output_was_closed();

// When the one argument is --help or --version: prints usage (followed by
// the host settings of the PC's devices, drives A to last_drive, and the
// two options) or the version line, and gives the exit status: 0, or 1 with a line on standard
// error when the text could not be written in full. Nothing otherwise: every other argument is the
// program's.
std::optional<int> help_or_version(int argc, char** argv, const char* program, const char* usage,
                                   const char* version, char last_drive);

}  // namespace platform::terminal
