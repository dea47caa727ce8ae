// Turns the bytes a terminal sends into PC key codes.
//
// Bytes and time arrive separately: add() takes each byte as it is read, and
// timeout() says that no byte has come for about 25 ms, which is what tells a
// bare Esc from the start of an escape sequence or an Alt (meta) prefix.
//
// Understood: the key strings of the terminal's terminfo entry, given with
// use_entry_keys(), first; then CSI (ESC [) and SS3 (ESC O) sequences of
// xterm, tmux and rxvt,
// the "ESC [ n ~" keys, the Linux console's ESC [ [ A..E for F1-F5, UTF-8
// characters (which arrive as their CP437 code with scan code 0) and Alt+key,
// either as an Esc prefix or as a meta byte with the 8th bit set. UTF-8 comes
// first: a byte from C0 up is a meta key only when it cannot start a
// character (C0, C1, F5-FF) or starts none (the next byte is no continuation
// byte, or the timeout comes). In an 8-bit character set given with
// use_byte_charset() each byte from 0x80 up is a character of that set
// instead. Sequences and characters with no PC key are swallowed whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"

namespace platform::terminal {

constexpr int ESCAPE_TIMEOUT_MS = 25;

// A function or cursor key (character 0) with an xterm modifier parameter
// (1 plus 1 Shift, 2 Alt, 4 Ctrl, 8 Meta) applied: the BIOS code of the
// modified key where it has one, else the plain key.
KeyCode modified_key(std::uint8_t scan_code, int modifier);

// A key string of the terminal's own description and the key it is.
struct EntryKey {
  std::string bytes;  // starts with ESC
  KeyCode key;
};

// What each byte from 0x80 up is in the terminal's 8-bit character set (a
// locale such as Latin-1): its CP437 code, NOT_A_CHARACTER (a meta key, as
// in UTF-8 where a byte starts no character) or NOT_IN_CP437 (swallowed).
using ByteCharset = std::array<std::int16_t, 128>;
constexpr std::int16_t NOT_A_CHARACTER = -1;
constexpr std::int16_t NOT_IN_CP437 = -2;

class KeyParser {
 public:
  // Bytes from 0x80 up are characters of this 8-bit set instead of UTF-8.
  void use_byte_charset(const ByteCharset& charset) { charset_ = charset; }
  // The terminal's own key strings, which take precedence over the built-in
  // sequences; strings that do not start with ESC are left to those.
  void use_entry_keys(std::vector<EntryKey> keys);
  // Feeds one byte; keys completed by it are appended to out.
  void add(std::uint8_t byte, std::vector<KeyCode>& out);
  // No byte came within ESCAPE_TIMEOUT_MS: whatever is pending is flushed as
  // keys (a lone ESC becomes the Esc key).
  void timeout(std::vector<KeyCode>& out);
  // Bytes are held waiting for more input or for a timeout.
  bool pending() const { return matching_ || state_ != State::GROUND; }

 private:
  // The built-in sequences, UTF-8 and Alt, byte by byte.
  void machine(std::uint8_t byte, std::vector<KeyCode>& out);
  // The entry keys that entry_held_ is the start of (all of it, or more);
  // exact is set to the one it equals.
  std::size_t entry_matches(const EntryKey*& exact) const;
  // entry_held_ is no entry key: it goes through the built-in sequences.
  void replay(std::vector<KeyCode>& out);

  enum class State {
    GROUND,      // between keys
    ESCAPE,      // after ESC
    CSI,         // after ESC [ (parameters and intermediates so far in held_)
    LINUX_FKEY,  // after ESC [ [
    SS3,         // after ESC O
    UTF8,        // inside a multi-byte UTF-8 character
  };

  void ground(std::uint8_t byte, std::vector<KeyCode>& out);
  void utf8(std::uint8_t byte, std::vector<KeyCode>& out);
  using Finish = void (KeyParser::*)(std::uint8_t final_byte, std::vector<KeyCode>& out);
  // A byte inside a CSI or SS3 sequence: held, or the final byte that
  // finishes it, or a byte that breaks it off.
  void sequence_byte(std::uint8_t byte, Finish finish, std::vector<KeyCode>& out);
  void finish_csi(std::uint8_t final_byte, std::vector<KeyCode>& out);
  void finish_ss3(std::uint8_t final_byte, std::vector<KeyCode>& out);
  // An Alt+key from an Esc prefix or a meta byte (ASCII part given).
  static void alt(std::uint8_t ascii, std::vector<KeyCode>& out);

  State state_ = State::GROUND;
  std::string held_;       // parameter and intermediate bytes of a sequence
  bool overlong_ = false;  // the sequence outgrew held_'s limit; swallowed
  // UTF-8 decoding.
  std::uint8_t lead_ = 0;
  char32_t code_point_ = 0;
  int continuation_seen_ = 0;
  int continuation_needed_ = 0;
  bool alt_prefix_ = false;  // ESC came before this character: swallow it
  // The entry's key strings, and the bytes since an ESC while they may
  // still be one of them.
  std::optional<ByteCharset> charset_;
  std::vector<EntryKey> entry_keys_;
  std::string entry_held_;
  const EntryKey* held_exact_ = nullptr;  // the entry key entry_held_ is
  bool matching_ = false;
};

}  // namespace platform::terminal
