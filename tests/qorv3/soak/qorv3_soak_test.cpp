// qorv3 under a seeded random mix of keys on the headless PC, with real
// files and disk images in a temporary folder. At every "COMMAND? " prompt
// the list position lies in the buffer and the frame stands whole with its
// status fields; nothing outside the folder may be touched.
//
// Line ends typed at a number prompt on the bottom row scroll the whole
// screen, as the PC's console does, and the frame then comes back with the
// next command that draws it: from such a scroll until the frame is seen
// whole again, the frame is not looked at.
//
// QORV_SOAK_KEYS sets the keys a seed gets (the default is a short run for
// CI) and QORV_SOAK_SEED replays one seed. The full run:
//   QORV_SOAK_KEYS=200000 build/asan/bin/qorv3_soak_tests
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/console/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "qorv3/command_loop.hpp"
#include "qorv3/main_screen.hpp"
#include "tests/support/screen_snapshot.hpp"
#include "tests/support/scripted_front_end.hpp"
#include "tests/support/soak_folder.hpp"

namespace qorv3::test {
namespace {

using platform::KeyCode;

// A random key as qorv3's user might type it: commands, answers, digits and
// line ends more often than anything else.
class KeyMix {
 public:
  explicit KeyMix(unsigned seed) : rng_(seed) {}
  KeyCode next() {
    const unsigned kind = pick(100);
    if (kind < 20) return ch("WSRPIEBAFWSRPEBA");  // commands (Z is rarer)
    if (kind < 38) return ch("0123456789");
    if (kind < 52) return ch("\r\r\r\n");
    if (kind < 62) return ch("YNDHOAPIWCEFXRZyndhoawce");  // answers, lower case too
    if (kind < 67) return ch("-+ x");
    if (kind < 71) return platform::keys::ESC;
    if (kind < 74) return platform::keys::BACKSPACE;
    if (kind < 80) {
      static constexpr std::uint8_t MOVES[] = {platform::scan::UP,   platform::scan::DOWN,
                                               platform::scan::LEFT, platform::scan::RIGHT,
                                               platform::scan::F1,   platform::scan::DEL};
      return platform::make_key(MOVES[pick(6)], 0);
    }
    if (kind < 90) return ch("DXF1.BIN");  // pieces of the folder's file names
    if (kind < 91) return ch("Z");
    return static_cast<KeyCode>(pick(65536));  // any scan code and character
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  KeyCode ch(std::string_view set) {
    return platform::key_for_char(
        static_cast<std::uint8_t>(set[pick(static_cast<unsigned>(set.size()))]));
  }
  std::mt19937 rng_;
};

// What of the screen must hold at the prompt; empty when it does.
std::string broken_frame(const TerminalState& s, const platform::Pc& pc) {
  const auto text_at = [&](int row, int col, std::size_t n) {
    return pc.video.row_text(row - 1).substr(static_cast<std::size_t>(col - 1), n);
  };
  for (const FrameText& t : frame_texts()) {
    const std::string want = t.text;
    if (text_at(t.row, t.col, want.size()) != want) return "the frame lost \"" + want + "\"";
  }
  if (text_at(20, 58, 15) != std::string("Input is: ") + status_name(s.input_type))
    return "the input-type field does not show the input type";
  if (text_at(15, 56, 18) != std::string("File access: ") + (s.file_access ? " O N " : " OFF "))
    return "the file-access field does not show the switch";
  if (text_at(24, 1, 9) != "COMMAND? ") return "no prompt";
  return {};
}

// Feeds keys one at a time, and now and then at a poll; at each prompt it
// checks the list position and, unless the screen has scrolled since the
// frame was last whole, the frame.
class SoakKeyboard {
 public:
  SoakKeyboard(const TerminalState& s, const platform::Console& console, unsigned seed,
               unsigned long keys)
      : s_(s), console_(console), mix_(seed), left_(keys) {
    front_end.at_each_wait = [this](platform::Pc& pc) { check(pc); };
    front_end.more = [this](platform::Pc& pc) { return give(pc); };
    front_end.key_every_polls = 3;
  }

  test_support::ScriptedFrontEnd front_end;
  unsigned long given = 0, prompts = 0, frames_checked = 0;
  std::string failure;

 private:
  void check(const platform::Pc& pc) {
    if (console_.scrolls() != scrolls_) {
      scrolls_ = console_.scrolls();
      frame_expected_ = false;
    }
    if (!s_.at_prompt || !failure.empty()) return;
    ++prompts;
    std::string broken;
    if (s_.list_position < 0 || s_.list_position > LAST_BYTE) {
      broken = "the list position left the buffer";
    } else {
      const std::string frame = broken_frame(s_, pc);
      if (frame.empty()) frame_expected_ = true;
      if (frame_expected_) {
        ++frames_checked;
        broken = frame;
      }
    }
    if (!broken.empty()) {
      failure = broken + " (after key " + std::to_string(given) + "); the screen:\n";
      for (const std::string& row : test_support::screen_rows(pc)) failure += row + "\n";
    }
  }
  bool give(platform::Pc& pc) {
    if (left_ == 0) platform::end_run(platform::RunEnd{platform::RunEnd::Why::END_OF_INPUT});
    --left_;
    ++given;
    const KeyCode k = mix_.next();
    if (std::getenv("QORV_SOAK_TRACE")) std::fprintf(stderr, "key %lu: %04X\n", given, k);
    pc.keys.push(k);
    return true;
  }
  const TerminalState& s_;
  const platform::Console& console_;
  unsigned long scrolls_ = 0;
  bool frame_expected_ = true;
  KeyMix mix_;
  unsigned long left_;
};

std::string soak(unsigned seed, unsigned long keys, unsigned long& prompts, unsigned long& frames) {
  const test_support::SoakFolder folder(
      seed, {{"D", 5000}, {"X", 5000}, {"F1.BIN", 5000}, {"DX", 5000}}, 16 * 1024);
  platform::Pc pc(std::make_unique<platform::FakeClock>(), folder.devices());
  TerminalState s(pc);
  SoakKeyboard keyboard(s, s.console, seed, keys);
  pc.attach(&keyboard.front_end);
  try {
    start_up(s);
    for (;;) command_loop(s);  // Z ends the loop; the soak goes on
  } catch (const platform::RunEnd&) {
  }
  pc.attach(nullptr);
  prompts = keyboard.prompts;
  frames = keyboard.frames_checked;
  return keyboard.failure;
}

TEST(Qorv3Soak, TheScreenAndTheListHoldAtEveryPrompt) {
  const test_support::SoakRun run;
  const auto entries_before = test_support::entries_in(".");
  unsigned long total_prompts = 0, total_frames = 0;
  for (const unsigned seed : run.seeds) {
    unsigned long prompts = 0, frames = 0;
    EXPECT_EQ(soak(seed, run.keys, prompts, frames), "")
        << "seed " << seed << "; replay with QORV_SOAK_SEED=" << seed
        << " QORV_SOAK_KEYS=" << run.keys;
    total_prompts += prompts;
    total_frames += frames;
  }
  EXPECT_EQ(test_support::entries_in("."), entries_before)
      << "something was made in the working folder";
  std::cout << "soak: " << run.keys * run.seeds.size() << " keys, " << total_prompts << " prompts ("
            << total_frames << " with the frame checked), " << run.seeds.size() << " seeds\n";
}

}  // namespace
}  // namespace qorv3::test
