/*
 * Checks the scan codes of typed characters, the layout of key codes and the order in which queued
 * keys come back.
 */
#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Keyboard, UsScanCodesForTypedCharacters) {
  struct Case {
    std::uint8_t ch, scan;
  };
  // Shifted characters share the code of their key, so '1' and '!' both give 2. Character 200
  // gives 0.
  for (const Case& c :
       {Case{'a', 30}, Case{'A', 30}, Case{'g', 34}, Case{'q', 16}, Case{'z', 44}, Case{'1', 2},
        Case{'0', 11}, Case{'!', 2}, Case{' ', 57}, Case{13, 28}, Case{27, 1}, Case{8, 14},
        Case{'/', 53}, Case{'?', 53}, Case{3, 46}, Case{200, 0}}) {
    EXPECT_EQ(scan_for_char(c.ch), c.scan) << int(c.ch);
  }
  EXPECT_EQ(keys::ENTER, 0x1C0D);
  EXPECT_EQ(keys::BACKSPACE, 0x0E08);
  EXPECT_EQ(keys::ESC, 0x011B);
  // The scan code is the high byte: G is 34, or 0x22, and the character byte of an Alt key is 0.
  EXPECT_EQ(alt_key('g'), 0x2200);
}

TEST(Keyboard, QueueIsFirstInFirstOut) {
  KeyQueue q;
  EXPECT_FALSE(q.pop());
  q.push(1);
  q.push(2);
  EXPECT_EQ(q.pop(), 1);
  EXPECT_EQ(q.pop(), 2);
  EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace platform
