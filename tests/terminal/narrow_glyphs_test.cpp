// The CP437 codes on a terminal that is not UTF-8: one ASCII column each,
// lines and shades from the line-drawing set.
#include "platform/terminal/narrow_glyphs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.hpp"

namespace platform::terminal {
namespace {

TEST(NarrowGlyphs, EveryCodeHasOnePrintableAsciiCharacter) {
  for (int code = 0; code < 256; ++code) {
    const NarrowGlyph g = narrow_glyph(static_cast<std::uint8_t>(code));
    EXPECT_GE(g.ascii, 0x20) << code;
    EXPECT_LT(g.ascii, 0x7F) << code;
  }
}

TEST(NarrowGlyphs, AsciiIsItself) {
  for (int code = 0x20; code < 0x7F; ++code) {
    const NarrowGlyph g = narrow_glyph(static_cast<std::uint8_t>(code));
    EXPECT_EQ(g.ascii, code);
    EXPECT_EQ(g.line_drawing, 0) << code;
  }
}

struct GlyphCase {
  std::uint8_t code;
  char line_drawing;
  char ascii;
};

class Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, Maps) {
  const NarrowGlyph g = narrow_glyph(GetParam().code);
  EXPECT_EQ(g.line_drawing, GetParam().line_drawing);
  EXPECT_EQ(g.ascii, GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Glyph,
    ::testing::Values(
        // The double frame of the windows and its single-line twin.
        GlyphCase{0xC9, 'l', '+'}, GlyphCase{0xBB, 'k', '+'}, GlyphCase{0xC8, 'm', '+'},
        GlyphCase{0xBC, 'j', '+'}, GlyphCase{0xCD, 'q', '='}, GlyphCase{0xBA, 'x', '|'},
        GlyphCase{0xDA, 'l', '+'}, GlyphCase{0xBF, 'k', '+'}, GlyphCase{0xC0, 'm', '+'},
        GlyphCase{0xD9, 'j', '+'}, GlyphCase{0xC4, 'q', '-'}, GlyphCase{0xB3, 'x', '|'},
        // Tees and crosses, mixed single and double.
        GlyphCase{0xCC, 't', '+'}, GlyphCase{0xB9, 'u', '+'}, GlyphCase{0xCB, 'w', '+'},
        GlyphCase{0xCA, 'v', '+'}, GlyphCase{0xCE, 'n', '+'}, GlyphCase{0xD8, 'n', '+'},
        GlyphCase{0xB5, 'u', '+'}, GlyphCase{0xD2, 'w', '+'},
        // The shades of the view frames (light: active, dark: inactive, which
        // must look different) and the blocks.
        GlyphCase{0xB0, 'a', '#'}, GlyphCase{0xB1, 'a', '#'}, GlyphCase{0xB2, '0', '#'},
        GlyphCase{0xDB, '0', '#'}, GlyphCase{0xDF, '0', '#'},
        // Signs the line-drawing set has.
        GlyphCase{0xF8, 'f', 'o'}, GlyphCase{0xF1, 'g', '+'}, GlyphCase{0xFA, '~', '.'},
        // Nearest ASCII for the rest.
        GlyphCase{0x00, 0, ' '}, GlyphCase{0x82, 0, 'e'}, GlyphCase{0x80, 0, 'C'},
        GlyphCase{0x9A, 0, 'U'}, GlyphCase{0xE1, 0, 'B'}, GlyphCase{0x18, 0, '^'},
        GlyphCase{0x1A, 0, '>'}, GlyphCase{0xFF, 0, ' '}, GlyphCase{0x7F, 0, '^'}),
    [](const auto& info) {
      return test_support::indexed_name("code " + std::to_string(info.param.code), info.index);
    });

}  // namespace
}  // namespace platform::terminal
