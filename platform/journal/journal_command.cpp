/*
 * Turns a program's command line into a listing, an undo or a redo, and prints the outcome.
 * run_journal_command matches the arguments before it builds a journal, so any other command line
 * costs nothing and comes back empty. Results go to standard output and failures to standard
 * error, with exit status 0 or 1. listing and exit_notes build text without printing it, which
 * leaves the moment of output to their callers.
 */
#include "platform/journal/journal_command.hpp"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host/host_errors.hpp"
#include "platform/journal/journal_undo.hpp"

namespace platform::journal {
namespace {

std::string when(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // The question mark stays when the host cannot turn the time into a local date, so the entry is
  // still listed.
  char text[32] = "?";
  if (::localtime_r(&t, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string line_of(const Entry& e) {
  std::string target = e.target.path;
  if (e.target.kind == TargetKind::DEVICE)
    target += " (" + std::to_string(e.target.major) + ":" + std::to_string(e.target.minor) + ")";
  // Void is tested first, so a state of 5 (void and complete both set) reads as not done; a state
  // with neither bit, such as 0, is torn.
  std::string state = (e.state & STATE_VOID) != 0 ? "not done" : e.complete() ? "complete" : "torn";
  if (e.undone()) state += ", undone";
  if (e.undoes != 0) state += ", undo of " + std::to_string(e.undoes);
  return std::to_string(e.number) + "  " + when(e.time) + "  " + e.program + "  " + target +
         "  offset " + std::to_string(e.offset) + "  length " + std::to_string(e.new_length) +
         "  " + state + "\n";
}

// Flushes at once, so that a full disk shows up here as a failure and not unseen at exit, with
// errno still fresh for list's message.
bool print(std::FILE* to, const std::string& text) {
  return std::fputs(text.c_str(), to) >= 0 && std::fflush(to) == 0;
}

int list(const Journal& journal, const char* program) {
  if (!journal.on())
    return print(stdout, "The journal of writes is off (QORV_JOURNAL=off).\n") ? 0 : 1;
  const Contents c = journal.read();
  if (!c.problem.empty()) {
    std::fprintf(stderr, "%s: cannot read the journal: %s\n", program, c.problem.c_str());
    return 1;
  }
  std::string text = listing(c);
  // Tested on the entries and not on the text, which can hold notes on damaged or truncated
  // entries even when no entry was read.
  if (c.entries.empty())
    text = "The journal of writes (" + journal.settings().folder + ") is empty.\n" + text;
  if (print(stdout, text)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", program, errno_text(errno).c_str());
  return 1;
}

}  // namespace

std::string listing(const Contents& contents) {
  std::string text;
  for (auto e = contents.entries.rbegin(); e != contents.entries.rend(); ++e)
    text += line_of(e->entry);
  if (contents.damaged != 0)
    text += std::to_string(contents.damaged) + " damaged entries were skipped\n";
  if (contents.truncated != 0)
    text += "a truncated last entry (cut off while it was written) was ignored\n";
  return text;
}

std::optional<std::uint64_t> entry_number(const std::string& text) {
  // strtoull by itself would take leading spaces and a sign, and turn -1 into the largest number;
  // the digit test stops that. 007 passes and gives 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v == 0) return {};  // never wrapped to another entry
  return std::uint64_t{v};
}

std::optional<int> run_journal_command(int argc, char** argv, const char* program) {
  const bool journal = argc == 2 && std::strcmp(argv[1], "--journal") == 0;
  const bool undo_it = (argc == 2 || argc == 3) && std::strcmp(argv[1], "--undo") == 0;
  const bool redo_it = argc == 2 && std::strcmp(argv[1], "--redo") == 0;
  if (!journal && !undo_it && !redo_it) return std::nullopt;
  Journal j(settings_from_environment(), program);
  if (journal) return list(j, program);

  std::optional<std::uint64_t> number;
  // By now a third argument can only belong to --undo; without one, number stays empty and undo is
  // called with no entry chosen.
  if (argc == 3) {
    number = entry_number(argv[2]);
    if (!number) {
      std::fprintf(stderr, "%s: --undo takes the number of an entry (see %s --journal)\n", program,
                   program);
      return 1;
    }
  }
  const UndoResult r = redo_it ? redo(j) : undo(j, number);
  if (!r.ok) {
    std::fprintf(stderr, "%s: %s\n", program, r.report.c_str());
    return 1;
  }
  return print(stdout, r.report + "\n") ? 0 : 1;
}

std::string exit_notes(const Journal& journal, const char* program) {
  std::string text;
  if (!journal.failure().empty())
    text += std::string(program) + ": a write was not done: " + journal.failure() + "\n";
  if (const std::uint64_t torn = journal.torn_count(); torn != 0)
    text += std::string(program) + ": the journal of writes holds " + std::to_string(torn) +
            (torn == 1 ? " torn write" : " torn writes") +
            " (not finished): see qorv --journal, and qorv --undo N to put the old bytes back\n";
  return text;
}

}  // namespace platform::journal
