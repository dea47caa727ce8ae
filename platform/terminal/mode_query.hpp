// The terminal's own word on its private modes, asked before the display
// changes them, so that each mode it reports is put back at the end as it
// was found rather than as the terminal type's description resets it.
//
// The questions are DECRQM (CSI ? Ps $ p) for each mode, answered with
// CSI ? Ps ; Pm $ y (Pm 1 set, 2 reset; 0 unknown, 3 and 4 permanent), and
// then a primary device attributes request (CSI c), which terminals answer
// after the questions before it: its answer ends the wait at once. A
// terminal that answers nothing costs the whole timeout once, at start.
// Bytes that came meanwhile and are no answer are keys typed ahead; an
// answer that comes too late is a CSI sequence, which the key parser
// swallows.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::terminal {

// The private modes the display changes: cursor keys (DECCKM), cursor
// blink, cursor visible, keypad (DECNKM), meta sends Escape.
inline constexpr int CHANGED_MODES[] = {1, 12, 25, 66, 1036};
// How long a terminal gets to answer, in all.
inline constexpr std::chrono::milliseconds MODE_ANSWER_TIMEOUT{150};

enum class ModeState { UNKNOWN, SET, RESET };

struct FoundModes {
  std::vector<std::pair<int, ModeState>> modes;  // the modes asked, in order
  std::string typed;                             // bytes that were no answer
};

// The bytes that ask for the modes, then for the device attributes.
std::string mode_questions(std::span<const int> modes);

// The answers among the bytes a terminal sends.
class ModeAnswers {
 public:
  explicit ModeAnswers(std::span<const int> modes) : asked_(modes.begin(), modes.end()) {}
  void add(std::string_view bytes) { bytes_.append(bytes); }
  // The device attributes' answer came: every answer that will come is in.
  bool complete() const;
  FoundModes found() const;

 private:
  std::vector<int> asked_;
  std::string bytes_;
};

// Asks the terminal on out_fd and reads its answers from in_fd (the same
// terminal), echo and line editing off meanwhile and the settings put back
// after, for at most timeout or until wake_fd is readable (a signal came).
// Nothing is asked when in_fd is no terminal or its settings cannot be
// changed: every mode is then UNKNOWN.
FoundModes ask_modes(int in_fd, int out_fd, int wake_fd, std::span<const int> modes,
                     std::chrono::milliseconds timeout);

// What sets each mode the terminal reported as set or reset back to that;
// "" for the others (what the terminal type's description does stands).
std::string put_back_bytes(const FoundModes& found);

}  // namespace platform::terminal
