// The numeric prompts of the command panel and the digit set of each
// display mode. A prompt reads at the panel's cursor, which the caller has
// left just past the label it wrote.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr std::string_view DEC_DIGITS = "0123456789";
// The width of a decimal field: the digits of 65535.
constexpr int DEC_FIELD_WIDTH = 5;
constexpr std::string_view OCT_DIGITS = "01234567";
constexpr std::string_view HEX_DIGITS = "0123456789ABCDEFabcdef";

// The digits a display mode takes; ASC has none.
constexpr std::string_view mode_charset(DisplayMode mode) {
  return mode == DEC ? DEC_DIGITS : mode == OCT ? OCT_DIGITS : mode == HEX ? HEX_DIGITS : "";
}

// "DEC", "OCT", "HEX" or "ASC": the name a command shows for a display mode.
constexpr const char* mode_name(DisplayMode mode) {
  return mode == DEC ? "DEC" : mode == OCT ? "OCT" : mode == HEX ? "HEX" : "ASC";
}

// Up to five decimal digits into ps.entry_text; ps.entry_given tells whether
// any was typed. Returns the value modulo 65,536.
std::uint16_t prompt_decimal(ProgramState& ps);

// Up to max_digits hexadecimal digits into ps.entry_text, as prompt_decimal.
std::uint16_t prompt_hex(ProgramState& ps, int max_digits);

}  // namespace qorv
