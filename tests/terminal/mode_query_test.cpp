// The terminal asked how its private modes are: the answers read out of
// what a terminal sends (with keys typed among them), the bytes that put
// the reported modes back, and the front end on a pseudo-terminal whose
// other side answers as a terminal does (or not at all), with the modes
// the whole run leaves followed as a terminal that ignores xterm's mode
// save and restore would follow them.
#include "platform/terminal/mode_query.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "tests/support/case_name.hpp"
#include "tests/terminal/pty_child.hpp"

namespace platform::terminal {
namespace {

using Modes = std::map<int, ModeState>;

Modes modes_of(const FoundModes& f) {
  Modes out;
  for (const auto& [m, s] : f.modes) out[m] = s;
  return out;
}

constexpr ModeState U = ModeState::UNKNOWN;
constexpr ModeState S = ModeState::SET;
constexpr ModeState R = ModeState::RESET;

struct AnswerCase {
  const char* what;
  std::string bytes;
  bool complete;
  Modes modes;  // of 1, 66 and 1036
  std::string typed;
};

const AnswerCase ANSWERS[] = {
    {"Nothing", "", false, {{1, U}, {66, U}, {1036, U}}, ""},
    {"XtermLike",
     "\x1b[?1;1$y\x1b[?66;1$y\x1b[?1036;2$y\x1b[?64;1;2;6c",
     true,
     {{1, S}, {66, S}, {1036, R}},
     ""},
    {"OnlyTheAttributes", "\x1b[?6c", true, {{1, U}, {66, U}, {1036, U}}, ""},
    {"NotRecognizedAndPermanent",
     "\x1b[?1;0$y\x1b[?66;3$y\x1b[?1036;4$y\x1b[?1;2c",
     true,
     {{1, U}, {66, U}, {1036, U}},
     ""},
    {"KeysTypedAroundTheAnswers",
     "ab\x1b[?1;2$y\x1b[Acd\x1b[?62c",
     true,
     {{1, R}, {66, U}, {1036, U}},
     "ab\x1b[Acd"},
    {"CutOffAnswer", "x\x1b[?1;1$y\x1b[?66;", false, {{1, S}, {66, U}, {1036, U}}, "x"},
    {"AModeNotAsked", "\x1b[?25;1$y\x1b[?6c", true, {{1, U}, {66, U}, {1036, U}}, ""},
    {"MalformedReports",
     "\x1b[?1$y\x1b[?;1$y\x1b[?66;1y\x1b[?6c",
     true,
     {{1, U}, {66, U}, {1036, U}},
     ""},
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, AreReadFromWhatTheTerminalSends) {
  const AnswerCase& c = GetParam();
  constexpr int asked[] = {1, 66, 1036};
  ModeAnswers answers(asked);
  // Byte by byte, as a slow line brings them, and whole: the same.
  for (const char b : c.bytes) answers.add(std::string_view(&b, 1));
  EXPECT_EQ(answers.complete(), c.complete);
  const FoundModes f = answers.found();
  EXPECT_EQ(modes_of(f), c.modes);
  EXPECT_EQ(f.typed, c.typed);
}

INSTANTIATE_TEST_SUITE_P(Table, Answers, ::testing::ValuesIn(ANSWERS),
                         test_support::case_name<AnswerCase>);

TEST(ModeQuestions, AskEachModeThenTheDeviceAttributes) {
  constexpr int asked[] = {1, 66};
  EXPECT_EQ(mode_questions(asked), "\x1b[?1$p\x1b[?66$p\x1b[c");
}

TEST(PutBack, SetsEachReportedModeAsFoundAndLeavesTheOthers) {
  const FoundModes f{{{1, S}, {12, U}, {25, R}, {66, S}, {1036, R}}, ""};
  EXPECT_EQ(put_back_bytes(f), "\x1b[?1h\x1b[?25l\x1b[?66h\x1b=\x1b[?1036l");
  EXPECT_EQ(put_back_bytes(FoundModes{{{66, R}}, ""}), "\x1b[?66l\x1b>");
  EXPECT_EQ(put_back_bytes(FoundModes{{{1, U}, {66, U}}, ""}), "");
}

// The modes a terminal that ignores xterm's save and restore (CSI ? ... s,
// CSI ? ... r) ends with after the bytes, from the modes it started with.
Modes follow(const std::string& out, Modes m) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 2, "\x1b=") == 0) m[66] = S;
    if (out.compare(i, 2, "\x1b>") == 0) m[66] = R;
    if (out.compare(i, 3, "\x1b[?") != 0) continue;
    std::size_t j = i + 3;
    while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
    if (j == out.size() || (out[j] != 'h' && out[j] != 'l')) continue;
    const std::string params = out.substr(i + 3, j - i - 3);
    std::size_t p = 0;
    while (p < params.size()) {
      const std::size_t semi = std::min(params.find(';', p), params.size());
      const int mode = std::stoi(params.substr(p, semi - p));
      if (m.count(mode) != 0) m[mode] = out[j] == 'h' ? S : R;
      p = semi + 1;
    }
  }
  return m;
}

// What a run on a terminal that answers the questions from its modes (or
// does not answer at all) left: everything the program sent, and the keys
// it read before q.
struct AnsweredRun {
  std::string output;
  std::string keys;
  int status = -1;
};

std::string answers_for(const std::string& out, const Modes& modes) {
  std::string reply;
  for (const auto& [m, s] : modes)
    if (out.find("\x1b[?" + std::to_string(m) + "$p") != std::string::npos)
      reply += "\x1b[?" + std::to_string(m) + (s == S ? ";1$y" : ";2$y");
  return reply + "\x1b[?64;1;2c";
}

// The parent's side: answers once the questions came (with typed_ahead
// before the answers), and q once the child's screen shows.
void act_as_terminal(int master, pid_t child, const std::optional<Modes>& answer,
                     const std::string& typed_ahead, AnsweredRun& run) {
  bool answered = false;
  bool quit_sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 20);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0)
      run.output.append(buf, static_cast<std::size_t>(n));
    if (!answered && run.output.find("\x1b[c") != std::string::npos) {
      std::string reply = typed_ahead + (answer ? answers_for(run.output, *answer) : "");
      ASSERT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
      answered = true;
    }
    if (!quit_sent && run.output.find("\x1b[?1049h") != std::string::npos &&
        run.output.find('R', run.output.find("\x1b[?1049h")) != std::string::npos) {
      ASSERT_EQ(::write(master, "q", 1), 1);
      quit_sent = true;
    }
    if (::waitpid(child, &run.status, WNOHANG) == child) return;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &run.status, 0);
  ADD_FAILURE() << "the child did not end";
}

AnsweredRun run_answered(const std::optional<Modes>& answer, const std::string& typed_ahead) {
  AnsweredRun run;
  int master = -1;
  int slave = -1;
  int report[2];
  if (!pty_child::open_terminal(master, slave)) return run;
  if (::pipe(report) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::close(report[0]);
    pty_child::child_main(slave, "xterm", "C.UTF-8", [&](Pc& pc, HostFrontEnd&) {
      pc.video.put(3, 3, Cell{'R', 0x07});
      std::string got;
      for (KeyCode k = pc.read_key(); key_char(k) != 'q'; k = pc.read_key())
        got += pty_child::hex_key(k);
      return ::write(report[1], got.data(), got.size()) == static_cast<ssize_t>(got.size()) ? 0 : 1;
    });
  }
  ::close(report[1]);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  act_as_terminal(master, child, answer, typed_ahead, run);
  char buf[512];
  ssize_t n;
  while ((n = ::read(report[0], buf, sizeof buf)) > 0)
    run.keys.append(buf, static_cast<std::size_t>(n));
  ::close(report[0]);
  ::close(master);
  ::close(slave);
  return run;
}

struct RunCase {
  const char* what;
  Modes before;
  bool answers;
  Modes after;
};

const RunCase RUNS[] = {
    {"KeypadAndCursorKeysSetAreSetAgain",
     {{1, S}, {66, S}, {25, S}},
     true,
     {{1, S}, {66, S}, {25, S}}},
    {"ResetStayReset", {{1, R}, {66, R}, {25, S}}, true, {{1, R}, {66, R}, {25, S}}},
    {"OnlyCursorKeysSet", {{1, S}, {66, R}, {25, S}}, true, {{1, S}, {66, R}, {25, S}}},
    {"AHiddenCursorStaysHidden", {{1, R}, {66, R}, {25, R}}, true, {{1, R}, {66, R}, {25, R}}},
    // No answer: the terminal type's own reset strings, as before.
    {"NoAnswerFollowsTheTerminalType",
     {{1, S}, {66, S}, {25, S}},
     false,
     {{1, R}, {66, R}, {25, S}}},
};

class FoundModesRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(FoundModesRun, LeaveTheModesAsTheTerminalReportedThem) {
  const RunCase& c = GetParam();
  const AnsweredRun run = run_answered(c.answers ? std::optional(c.before) : std::nullopt, "");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(follow(run.output, c.before), c.after);
  // While it ran, keypad-transmit mode was on.
  EXPECT_NE(run.output.find("\x1b[?1h\x1b="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, FoundModesRun, ::testing::ValuesIn(RUNS),
                         test_support::case_name<RunCase>);

TEST(FoundModesRun, KeysTypedWhileTheTerminalWasAskedAreKept) {
  const AnsweredRun run = run_answered(Modes{{1, S}, {66, S}}, "ab");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.keys,
            pty_child::hex_key(make_key(0x1E, 'a')) + pty_child::hex_key(make_key(0x30, 'b')));
}

TEST(FoundModesRun, TheQuestionsComeBeforeTheScreenAndOnlyOnce) {
  const AnsweredRun run = run_answered(Modes{{1, S}}, "");
  const std::size_t asked = run.output.find("\x1b[?1$p");
  ASSERT_NE(asked, std::string::npos);
  EXPECT_LT(asked, run.output.find("\x1b[?1049h"));
  EXPECT_EQ(run.output.find("\x1b[c", asked + 1), run.output.rfind("\x1b[c"));
}

}  // namespace
}  // namespace platform::terminal
