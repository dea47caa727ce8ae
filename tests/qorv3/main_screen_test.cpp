// Start-up screen, the command loop, F, I and the ways the program ends.
#include "qorv3/main_screen.hpp"

#include <gtest/gtest.h>

#include "qorv3/command_loop.hpp"
#include "tests/qorv3/qorv3_fixture.hpp"

namespace qorv3::test {
namespace {

class MainScreen : public Qorv3Test {
 protected:
  // Runs the program on the script, which must end with the program.
  platform::RunEnd run(const std::string& script) {
    console.type(script);
    const platform::RunEnd r = run_qorv3(s);
    EXPECT_TRUE(console.bytes_used_up()) << "unread: " << console.unread_bytes();
    return r;
  }
  // Start-up and the first prompt, then the keys, leaving the program in the
  // loop when the script runs out.
  void keys(const std::string& script) {
    start_up(s);
    console.type(script);
    EXPECT_THROW(command_loop(s), ScriptRanOut);
  }
};

TEST_F(MainScreen, StartScreenShowsOnlyTheFrame) {
  keys("");
  const char* expected[] = {
      "    DEC     HEX     OCT     ASC       byte               Command Menu",
      "   _____   _____   _____   _____     ______            _________________",
      "",
      "                                                           <A>dvance",
      "                                                           <B>uffer",
      "                                                           <E>dit",
      "                                                           <F>ile access",
      "                                                           <I>nput type",
      "                                                           <P>age",
      "                                                           <R>ead",
      "                                                           <S>can",
      "                                                           <W>rite",
      "                                                           <Z>qox exit",
      "",
      "                                                       File access:  OFF",
      "",
      "",
      "",
      "",
      "                                                         Input is:  DEC",
      "",
      "                                                        QORV Version 3.0",
      "",
      "COMMAND?",
      ""};
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(trimmed(r), expected[r - 1]) << "row " << r;
  // Label and value of the input type in reverse video; OFF in reverse video.
  for (int c = 58; c <= 72; ++c) EXPECT_TRUE(reverse_at(20, c)) << c;
  EXPECT_FALSE(reverse_at(15, 68));
  for (int c = 69; c <= 73; ++c) EXPECT_TRUE(reverse_at(15, c)) << c;
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_col(), 10);
}

TEST_F(MainScreen, FileAccessToggles) {
  keys("F");
  EXPECT_EQ(s.file_access, 1);
  EXPECT_EQ(text(15, 56, 73), "File access:  O N ");
  for (int c = 69; c <= 73; ++c) EXPECT_FALSE(reverse_at(15, c));
  keys("FF");
  EXPECT_EQ(s.file_access, 0);
  EXPECT_EQ(text(15, 69, 73), " OFF ");
  for (int c = 69; c <= 73; ++c) EXPECT_TRUE(reverse_at(15, c));
}

TEST_F(MainScreen, InputTypeChangeRewritesTheField) {
  struct Case {
    const char* keys;
    InputType type;
    const char* field;
  };
  const Case cases[] = {{"IH", InputType::HEX, " HEX "}, {"IO", InputType::OCT, " OCT "},
                        {"IA", InputType::ASC, " ASC "}, {"IHID", InputType::DEC, " DEC "},
                        {"Ih", InputType::DEC, " DEC "}, {"Ix", InputType::DEC, " DEC "}};
  for (const Case& c : cases) {
    reset_state(s);
    keys(c.keys);
    EXPECT_EQ(s.input_type, c.type) << c.keys;
    EXPECT_EQ(text(20, 58, 72), std::string("Input is: ") + c.field) << c.keys;
    // The label is now in normal video, only the value reversed.
    EXPECT_FALSE(reverse_at(20, 58)) << c.keys;
    EXPECT_TRUE(reverse_at(20, 68)) << c.keys;
  }
}

TEST_F(MainScreen, LowerCaseAndOtherKeysDoNothing) {
  keys("fzeq");
  EXPECT_EQ(s.file_access, 0);
  // The prompt is printed once only; nothing else was written after it.
  const std::string& out = console.output();
  const std::string prompt = "COMMAND? \x1b[K";
  EXPECT_EQ(out.find(prompt), out.rfind(prompt));
  EXPECT_EQ(out.substr(out.size() - prompt.size()), prompt);
}

TEST_F(MainScreen, ZClearsTheScreenWithTheCursorHome) {
  const platform::RunEnd r = run("FZ");
  EXPECT_EQ(r.why, platform::RunEnd::Why::EXIT_COMMAND);
  EXPECT_EQ(dump(), std::string(24, '\n'));
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_col(), 1);
  const std::string& out = console.output();
  EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
  EXPECT_EQ(out.substr(out.size() - 10), "\x1b[1;1H\x1b[2J");
}

TEST_F(MainScreen, EndOfInputEndsTheProgramAsZDoes) {
  console.end_input_after_script();
  const platform::RunEnd r = run("F");
  EXPECT_EQ(r.why, platform::RunEnd::Why::END_OF_INPUT);
  EXPECT_EQ(dump(), std::string(24, '\n'));
  EXPECT_EQ(cursor_row(), 1);
}

TEST_F(MainScreen, EndOfInputInsideADialogueEndsTheProgram) {
  // A number entry at the end of input keeps its field; the next key wait ends.
  console.end_input_after_script();
  EXPECT_EQ(run("E").why, platform::RunEnd::Why::END_OF_INPUT);
  s.file_access = 1;
  console.end_input_after_script();
  EXPECT_EQ(run("FR").why, platform::RunEnd::Why::END_OF_INPUT);
}

TEST_F(MainScreen, StartUpSetsTheStartValues) {
  s.drive = 3;
  s.buffer[100] = 9;
  s.file_name = "X";
  s.input_type = InputType::OCT;
  run("Z");
  EXPECT_EQ(s.drive, -2);
  EXPECT_EQ(s.buffer[100], 0);
  EXPECT_EQ(s.file_name, "??????????.???");
  EXPECT_EQ(s.input_type, InputType::DEC);
  EXPECT_EQ(s.list_position, 0);
}

}  // namespace
}  // namespace qorv3::test
