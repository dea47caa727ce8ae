// Readable names for the cases of parameterized tests. A name holds only
// letters, digits and "_", and ends in the case's index, which keeps it
// unique within its suite.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace test_support {

// text with every character that a test name cannot hold turned into "_",
// followed by "_" and the index.
inline std::string indexed_name(std::string_view text, std::size_t index) {
  std::string name(text);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(index);
}

// Typed bytes as a name: runs of letters and digits as they are, the keys
// among the other bytes by name (Enter, LF, Esc, BS, Del, Space, Minus,
// Plus), anything else as x and two hex digits; "_" between the parts.
inline std::string typed_name(std::string_view bytes) {
  static constexpr std::pair<char, const char*> KEYS[] = {
      {'\r', "Enter"}, {'\n', "LF"},   {'\x1b', "Esc"}, {'\b', "BS"},
      {'\x7f', "Del"}, {' ', "Space"}, {'-', "Minus"},  {'+', "Plus"}};
  std::string name;
  bool in_word = false;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const bool word = c < 0x80 && std::isalnum(c);
    if (!name.empty() && !(word && in_word)) name += '_';
    in_word = word;
    if (word) {
      name += ch;
      continue;
    }
    const auto key = std::find_if(std::begin(KEYS), std::end(KEYS),
                                  [&](const auto& k) { return k.first == ch; });
    if (key != std::end(KEYS)) {
      name += key->second;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", c);
      name += hex;
    }
  }
  return name.empty() ? "nothing" : name;
}

// A name generator from the field of a case that holds typed bytes:
// test_support::TypedName<&Case::script>{}.
template <auto Field>
struct TypedName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return indexed_name(typed_name(info.param.*Field), info.index);
  }
};

// The case's `what` text as its name.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return indexed_name(info.param.what, info.index);
}

}  // namespace test_support
