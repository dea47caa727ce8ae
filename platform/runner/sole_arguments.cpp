/*
 * Picks out a first argument that is a known word and runs its action in place of the program.
 * run_sole_argument puts --help and --version ahead of the program's own words in one list, tries
 * them in order and returns the exit status of the first that fits. The --help action builds its
 * text from that same list, so an added word shows up there by itself.
 */
#include "platform/runner/sole_arguments.hpp"

#include <algorithm>

#include "platform/runner/host_process.hpp"

namespace platform::runner {

namespace {

// The host settings of the PC's devices, then each word and its help in a
// column.
std::string host_settings_help(char last_drive, const std::vector<SoleArgument>& words) {
  std::string text =
      "Environment:\n"
      "  QORV_DRIVE_A .. QORV_DRIVE_";
  text += last_drive;
  text +=
      "  disk image file or block device of a drive\n"
      "  QORV_DRIVE_A_OFFSET ..        byte of it at which the drive starts, such\n"
      "                                as 7G (K, M, G, T of 1024; default 0)\n"
      "  QORV_PRINTER                  printer file or device (default qorv-printer.txt)\n"
      "  QORV_JOURNAL                  folder of the journal of writes, or off\n"
      "                                (default $XDG_STATE_HOME/qorv/journal,\n"
      "                                else ~/.local/state/qorv/journal)\n"
      "  QORV_JOURNAL_MAX              its size cap, such as 64M (default 256M);\n"
      "                                the oldest entries are dropped first\n"
      "\n"
      "Every write to a file or a drive first keeps the bytes it replaces in the\n"
      "journal, a folder of the user's own that no other user can write; it\n"
      "follows no link. qorv --undo walks back through the writes and --redo\n"
      "forward again; an undo checks that the target is the same file or medium\n"
      "and still holds what the write put there.\n"
      "\n";
  // The padding needs the widest label first, hence two passes: with --help (6) and --version (9)
  // the width is 9, and their help follows after 5 and 2 spaces.
  std::vector<std::string> labels;
  std::size_t width = 0;
  for (const SoleArgument& w : words) {
    labels.push_back(w.arguments.empty() ? w.word : w.word + " " + w.arguments);
    width = std::max(width, labels.back().size());
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += "  ";
    text += labels[i];
    text.append(width - labels[i].size() + 2, ' ');
    text += words[i].help;
    text += '\n';
  }
  return text;
}

}  // namespace

std::optional<int> run_sole_argument(const ProgramText& text, const std::vector<SoleArgument>& own,
                                     int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  std::vector<SoleArgument> words;
  // The list is captured by reference, so the program's own words, appended further down, are in
  // it when the action runs.
  words.push_back({"--help", "show this text", 0, "", [&text, &words](std::span<char* const>) {
                     return print_text(text.name,
                                       text.usage + host_settings_help(text.last_drive, words));
                   }});
  words.push_back({"--version", "show the version", 0, "", [&text](std::span<char* const>) {
                     return print_text(text.name, text.version + "\n");
                   }});
  words.insert(words.end(), own.begin(), own.end());
  // argc is at least 2 here, so the size cannot go negative; with exactly 2 the span is empty.
  const std::span<char* const> rest(argv + 2, static_cast<std::size_t>(argc - 2));
  for (const SoleArgument& w : words)
    if (w.word == argv[1] && rest.size() <= w.max_rest) return w.run(rest);
  // Also reached by a known word with too many arguments: "--help x" leaves one against a max_rest
  // of 0.
  return std::nullopt;
}

}  // namespace platform::runner
