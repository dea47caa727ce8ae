// qorv under a seeded random mix of keys on the headless PC, with real
// files and disk images in a temporary folder. Between commands the state
// rules must hold and every window but the views must be closed; nothing
// outside the folder may be touched.
//
// QORV_SOAK_KEYS sets the keys a seed gets (the default is a short run for
// CI) and QORV_SOAK_SEED replays one seed. The full run:
//   QORV_SOAK_KEYS=200000 build/asan/bin/qorv_soak_tests
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "platform/keyboard.hpp"
#include "qorv/app/key_loop.hpp"
#include "qorv/shell/startup.hpp"
#include "tests/qorv/soak/state_rules.hpp"
#include "tests/support/scripted_front_end.hpp"
#include "tests/support/soak_folder.hpp"

namespace qorv::testing {
namespace {

using platform::KeyCode;
using platform::make_key;
namespace scan = platform::scan;

// A random key as a user (or a cat) might type it.
class KeyMix {
 public:
  explicit KeyMix(unsigned seed) : rng_(seed) {}
  KeyCode next() {
    const unsigned kind = pick(100);
    if (kind < 22) return letter("BCEPRVWMbcepr");  // commands, some in lower case
    if (kind < 37) return platform::key_for_char(static_cast<std::uint8_t>('A' + pick(26)));
    if (kind < 52) return platform::key_for_char(static_cast<std::uint8_t>('0' + pick(10)));
    if (kind < 66) {
      static constexpr std::uint8_t MOVES[] = {scan::UP,   scan::DOWN, scan::LEFT, scan::RIGHT,
                                               scan::HOME, scan::END,  scan::PGUP, scan::PGDN};
      return make_key(MOVES[pick(8)], 0);
    }
    if (kind < 74) return platform::keys::ESC;
    if (kind < 82) return platform::keys::ENTER;
    if (kind < 86) {
      static constexpr std::uint8_t ALTS[] = {scan::ALT_G, scan::ALT_Q, scan::ALT_A, 0x13, 0x2D};
      return make_key(ALTS[pick(5)], 0);
    }
    if (kind < 90) return make_key(static_cast<std::uint8_t>(scan::F1 + pick(10)), 0);
    if (kind < 93) return pick(2) ? platform::keys::BACKSPACE : platform::keys::DEL;
    if (kind < 95) return platform::keys::SPACE;
    if (kind < 96) return platform::key_for_char(pick(2) ? 'Z' : 'z');
    return static_cast<KeyCode>(pick(65536));  // any scan code and character
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  KeyCode letter(std::string_view set) {
    return platform::key_for_char(
        static_cast<std::uint8_t>(set[pick(static_cast<unsigned>(set.size()))]));
  }
  std::mt19937 rng_;
};

// Feeds keys one at a time, and now and then at a poll (scans and scrolling
// poll for keys); between commands it checks the state rules.
class SoakKeys {
 public:
  SoakKeys(ProgramState& ps, unsigned seed, unsigned long keys) : ps_(ps), mix_(seed), left_(keys) {
    front_end.at_each_wait = [this](platform::Pc&) {
      if (!ps_.in_key_loop) return;
      ++commands;
      if (failure.empty()) {
        const std::string broken = broken_state_rule(ps_);
        if (!broken.empty()) failure = broken + " (after key " + std::to_string(given) + ")";
      }
    };
    front_end.more = [this](platform::Pc& pc) { return give(pc); };
    front_end.key_every_polls = 3;
  }

  test_support::ScriptedFrontEnd front_end;
  unsigned long given = 0;
  unsigned long commands = 0;
  std::string failure;

 private:
  bool give(platform::Pc& pc) {
    if (left_ == 0) platform::end_run(platform::RunEnd{platform::RunEnd::Why::SCRIPT_RAN_OUT});
    --left_;
    ++given;
    pc.keys.push(mix_.next());
    return true;
  }
  ProgramState& ps_;
  KeyMix mix_;
  unsigned long left_;
};

// Runs one seed; returns what went wrong, or nothing.
std::string soak(unsigned seed, unsigned long keys, unsigned long& commands) {
  const test_support::SoakFolder folder(seed, {{"TESTFILE.QOX", 300}, {"DATA.BIN", 70000}},
                                        64 * 1024);
  platform::Pc pc(std::make_unique<platform::FakeClock>(), folder.devices());
  ProgramState ps(pc);
  SoakKeys front(ps, seed, keys);
  pc.attach(&front.front_end);
  try {
    if (start_up(ps, seed % 2 == 1)) return "start-up failed";
    for (;;) run_key_loop(ps);  // Z ends the loop; the soak goes on
  } catch (const platform::RunEnd& end) {
    // The keys ran out; only a failure is one.
    if (end.why == platform::RunEnd::Why::FAILED)
      front.failure =
          "the program failed (" + end.message + ") after key " + std::to_string(front.given);
  }
  pc.attach(nullptr);
  commands = front.commands;
  return front.failure;
}

TEST(QorvSoak, StateRulesHoldBetweenCommandsUnderRandomKeys) {
  const test_support::SoakRun run;
  const auto entries_before = test_support::entries_in(".");
  unsigned long total_commands = 0;
  for (const unsigned seed : run.seeds) {
    unsigned long commands = 0;
    EXPECT_EQ(soak(seed, run.keys, commands), "")
        << "seed " << seed << "; replay with QORV_SOAK_SEED=" << seed
        << " QORV_SOAK_KEYS=" << run.keys;
    total_commands += commands;
  }
  EXPECT_EQ(test_support::entries_in("."), entries_before)
      << "something was made in the working folder";
  std::cout << "soak: " << run.keys * run.seeds.size() << " keys, " << total_commands
            << " commands, " << run.seeds.size() << " seeds\n";
}

}  // namespace
}  // namespace qorv::testing
