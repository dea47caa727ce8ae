// Words that, as a program's first argument, run instead of the program:
// --help and --version for every program, and the ones a program adds.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::runner {

struct SoleArgument {
  std::string word;          // "--version"
  std::string help;          // what --help says of it: "show the version"
  std::size_t max_rest = 0;  // how many more arguments may follow the word
  std::string arguments;     // how --help names them after the word: "[N]"
  // Runs it with the arguments after the word; gives the exit status.
  std::function<int(std::span<char* const> rest)> run;
};

// What --help and --version say.
struct ProgramText {
  std::string name;       // "qorv": also the start of every message
  std::string usage;      // the first part of --help
  std::string version;    // the --version line, without its line end
  char last_drive = 'Z';  // --help names the drive settings A to this one
};

// When the first argument is --help, --version or one of the program's own
// words, and no more arguments follow it than it takes: runs it and gives its
// exit status. --help prints the usage, then the host settings of the PC's
// devices and every word with its help. Nothing otherwise: the arguments are
// the program's.
std::optional<int> run_sole_argument(const ProgramText& text, const std::vector<SoleArgument>& own,
                                     int argc, char** argv);

}  // namespace platform::runner
