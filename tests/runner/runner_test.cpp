// The program runner in a child process: standard input from /dev/null,
// standard output and error into files (or standard output to a device
// that fails). What a run ends with becomes the exit status and the lines on
// standard error; --help, --version and a program's own sole arguments run
// instead of the program.
#include "platform/runner/runner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform::runner {
namespace {

using Why = RunEnd::Why;
using test_support::TempDir;

struct Outcome {
  // The child's exit status, or 200 plus the signal number when a signal ended it.
  int status = -1;
  std::string out;
  std::string err;
};

// A program on redirected input and output, as a key script runs.
Program probe(std::function<RunEnd(Pc&)> run) {
  Program p;
  // The name is put before each line on standard error, and the letter is the last drive that the
  // help text lists.
  p.text = {"probe", "Usage: probe\n\n", "probe 1.0", 'B'};
  // The child has no terminal, so without this the front end refuses to open and run is not
  // called.
  p.front_end.keys_from_redirected_input = true;
  p.front_end.bytes_to_redirected_output = true;
  p.dos_console = true;
  p.run = std::move(run);
  return p;
}

// Runs the program with the arguments in a child process; out_device, when
// given, is its standard output instead of a file.
Outcome run_child(const Program& program, std::vector<std::string> args,
                  const char* out_device = nullptr) {
  // The child leaves through _exit, which runs no destructors, so only the parent's copy of dir is
  // ever destroyed, after the files have been read.
  const TempDir dir;
  const std::string out = out_device ? out_device : dir.file("out");
  const std::string err = dir.file("err");
  // The program's name takes the place of argv[0], and args.size() below counts it.
  args.insert(args.begin(), program.text.name);
  std::fflush(nullptr);  // nothing of this process's output is the child's
  const pid_t child = ::fork();
  if (child == 0) {
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 99 is a status that no test here expects, so a failed setup cannot pass for a result of the
    // run.
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(99);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    // The pointers lead into the strings of args, which must not change until run_program returns.
    // The closing null is not part of the count passed with them.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::_exit(run_program(program, static_cast<int>(args.size()), argv.data()));
  }
  Outcome o;
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by signal 15 would give 215, while one that exits by itself with 143 gives 143,
  // so the two cannot be confused.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
  // A device is not read back: /dev/full would deliver zeros without end.
  if (!out_device) o.out = test_support::read_file_text(out);
  o.err = test_support::read_file_text(err);
  return o;
}

// One way for a run to end, with the exit status and the whole text of standard error that must
// come of it.
struct EndCase {
  const char* what;
  std::function<RunEnd(Pc&)> run;
  int status;
  std::string err;
};

// The failures arrive in three ways, by fail_run, by a standard exception and in the returned
// RunEnd, and all are told with the program's name in front.
const EndCase END_CASES[] = {
    {"ExitCommand", [](Pc&) { return RunEnd{}; }, 0, ""},
    {"Interrupted",
     [](Pc&) {
       // The second field is the signal number, and the status is 128 + 15 = 143. Nothing is
       // written to standard error.
       return RunEnd{Why::INTERRUPTED, 15, "", ""};
     },
     143, ""},
    {"FailedRun", [](Pc&) -> RunEnd { fail_run("cannot open the page window"); }, 1,
     "probe: cannot open the page window\n"},
    {"StandardException", [](Pc&) -> RunEnd { throw std::runtime_error("no memory left"); }, 1,
     "probe: no memory left\n"},
    {"PrinterFailed",
     [](Pc&) {
       // The last field carries the printer's trouble. It is told after the word "printer" and
       // gives status 1 although the run itself reports no failure.
       return RunEnd{Why::END_OF_INPUT, 0, "", "lp: cannot write: No space left"};
     },
     1, "probe: printer lp: cannot write: No space left\n"},
    {"FailureAndPrinter",
     [](Pc&) {
       // Both troubles are told, the run's own first, and the status is still 1.
       return RunEnd{Why::FAILED, 0, "stuck", "lp: cannot open: Permission denied"};
     },
     1, "probe: stuck\nprobe: printer lp: cannot open: Permission denied\n"},
};

class RunnerEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunnerEnd, IsToldInOneFormatAndGivesItsStatus) {
  const EndCase& c = GetParam();
  // The whole of standard error is compared, so an extra line fails the case as well.
  const Outcome o = run_child(probe(c.run), {});
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunnerEnd, ::testing::ValuesIn(END_CASES),
                         test_support::case_name<EndCase>);

TEST(Runner, TheConsolesBytesGoToRedirectedOutput) {
  const Outcome o = run_child(probe([](Pc& pc) {
                                pc.console().write("HELLO\n");
                                return RunEnd{};
                              }),
                              {});
  EXPECT_EQ(o.status, 0);
  // The console sends a line end as carriage return and line feed. The text is searched for, not
  // compared, so other bytes around it are allowed.
  EXPECT_NE(o.out.find("HELLO\r\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");
}

// /dev/full opens normally and fails writes with "No space left on device". The program itself
// ends well, so status 1 comes from the lost output alone.
TEST(Runner, FailingOutputFailsTheRun) {
  const Outcome o = run_child(probe([](Pc& pc) {
                                pc.console().write("HELLO\n");
                                return RunEnd{};
                              }),
                              {}, "/dev/full");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "probe: standard output: No space left on device\n");
}

TEST(Runner, AFrontEndThatCannotOpenIsToldAndTheProgramDoesNotRun) {
  Program p = probe([](Pc& pc) {
    pc.console().write("RAN");
    return RunEnd{};
  });
  // Input from /dev/null and output into a file are now refused. The empty output shows that the
  // program was not started.
  p.front_end.keys_from_redirected_input = false;
  const Outcome o = run_child(p, {});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "probe: standard input and output must be a terminal\n");
  EXPECT_EQ(o.out, "");
}

Program with_own_word() {
  Program p = probe([](Pc& pc) {
    pc.console().write("RAN");
    return RunEnd{};
  });
  // The 2 is the largest number of arguments the word takes. The status is 10 plus the number of
  // arguments handed over, so it shows both that the function ran and what it was given.
  p.sole_arguments.push_back(
      {"--count", "count the arguments after it", 2, "[A [B]]",
       [](std::span<char* const> rest) { return 10 + static_cast<int>(rest.size()); }});
  return p;
}

TEST(Runner, HelpAndVersionRunInsteadOfTheProgram) {
  const Outcome version = run_child(with_own_word(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "probe 1.0\n");
  const Outcome help = run_child(with_own_word(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 matches only at the very start, so the usage text must come first.
  EXPECT_EQ(help.out.rfind("Usage: probe\n\nEnvironment:\n  QORV_DRIVE_A .. QORV_DRIVE_B  ", 0), 0u)
      << help.out;
  EXPECT_NE(help.out.find("\n\n  --help           show this text\n"
                          "  --version        show the version\n"
                          "  --count [A [B]]  count the arguments after it\n"),
            std::string::npos)
      << help.out;
  // Help that cannot be written counts as a failure too.
  EXPECT_EQ(run_child(with_own_word(), {"--help"}, "/dev/full").status, 1);
}

TEST(Runner, AProgramsOwnWordTakesAsManyArgumentsAsItSays) {
  EXPECT_EQ(run_child(with_own_word(), {"--count"}).status, 10);
  EXPECT_EQ(run_child(with_own_word(), {"--count", "a", "b"}).status, 12);
  // One too many, or a word after another argument: the program runs.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--count", "a", "b", "c"}, {"x", "--count"}, {"--version", "x"}}) {
    // Status 0 together with RAN tells the program's own run from the word's function, which would
    // return at least 10. --version takes no argument, so the x after it also leads to the
    // program.
    const Outcome o = run_child(with_own_word(), args);
    EXPECT_EQ(o.status, 0) << args[0];
    EXPECT_NE(o.out.find("RAN"), std::string::npos) << args[0];
  }
}

}  // namespace
}  // namespace platform::runner
