// VALUES: the byte at the active view's first line, its place in what the
// last READ brought, and its 16-, 32- and 64-bit numbers, against a model
// that builds each number from the bytes one by one. Panel rows are
// interior rows; the panel's interior column c is screen column 58 + c.
#include "qorv/bufops/values.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "qorv/app/dispatch.hpp"
#include "tests/qorv/bufops/bufops_fixture.hpp"
#include "tests/support/scripted_front_end.hpp"
#include "tests/support/temp_dir.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
namespace keys = platform::keys;

// The model: the number that n bytes make, the first byte lowest (little
// endian) or highest (big endian), and its two's-complement reading.
std::uint64_t model_number(const std::vector<std::uint8_t>& b, std::size_t n, bool little) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint64_t byte = b[little ? k : n - 1 - k];
    v += byte << (8 * k);
  }
  return v;
}
std::string model_signed(std::uint64_t v, std::size_t n) {
  const std::int64_t half = std::int64_t{1} << (8 * n - 1);
  const auto s = static_cast<std::int64_t>(v);
  return std::to_string(s >= half ? s - 2 * half : s);
}
std::string model_hex(std::uint64_t v) {
  char t[20];
  std::snprintf(t, sizeof t, "%016llX", static_cast<unsigned long long>(v));
  return t;
}

// Panel rows 9 to 20 as the model has them for eight bytes.
std::vector<std::string> model_forms(const std::vector<std::uint8_t>& b) {
  std::vector<std::string> rows;
  for (std::size_t n : {2u, 4u}) {
    const std::string bits = std::to_string(8 * n);
    for (bool little : {true, false}) {
      const std::uint64_t v = model_number(b, n, little);
      const std::string order = little ? " LE:" : " BE:";
      rows.push_back("U" + bits + order + std::to_string(v));
      rows.push_back("S" + bits + order + model_signed(v, n));
    }
  }
  rows.push_back("64 LE:");
  rows.push_back(model_hex(model_number(b, 8, true)));
  rows.push_back("64 BE:");
  rows.push_back(model_hex(model_number(b, 8, false)));
  return rows;
}

class Values : public BufopsTest {
 protected:
  void SetUp() override {
    BufopsTest::SetUp();
    dispatch_command(ps, CMD_VIEW);
  }
  // VALUES at a first line; the key after it is taken.
  void values_at(std::uint16_t top) {
    ps.views[ps.active_view].top_byte = top;
    run(CMD_VALUES, {key_for_char('x')});
  }
  std::vector<std::string> rows_at_last_key(int first, int last) const {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(panel_row_at_last_key(r));
    return rows;
  }
  std::string position_text(std::uint16_t top) const {
    char t[24];
    if (GetParam() == Where::MEMORY)
      std::snprintf(t, sizeof t, "POS:   %04X:%04X", TEST_SEGMENT, top);
    else
      std::snprintf(t, sizeof t, "POS:   0x%04X", top);
    return t;
  }
};

TEST_P(Values, AllEightFormsMatchTheModelAtTheWrap) {
  const Range r = pattern();
  set_range(r);
  for (const int t : {0xFFFF, 0xFFFE, 0xFFFD, 0xFFF9, 0xFFF8, 0, 0x1234}) {
    const auto top = static_cast<std::uint16_t>(t);
    SCOPED_TRACE(top);
    values_at(top);
    std::vector<std::uint8_t> b;
    for (std::uint16_t k = 0; k < 8; ++k) b.push_back(r[static_cast<std::uint16_t>(top + k)]);
    EXPECT_EQ(panel_row_at_last_key(2), "VALUES");
    EXPECT_EQ(panel_row_at_last_key(5), position_text(top));
    EXPECT_EQ(rows_at_last_key(9, 20), model_forms(b));
    EXPECT_TRUE(panel_clear());
    EXPECT_TRUE(pc.keys.empty());
  }
  EXPECT_TRUE(same_range(r, range()));
}

TEST_P(Values, BytesPastTheLastPositionComeFromTheSameRange) {
  set_bytes(0xFFFE, {0x34, 0x12});
  set_bytes(0, {0xFF, 0x80, 1, 2, 3, 4});
  // The bytes just past the range's end in the PC's memory are others.
  pc.memory.write(ps.current_source + 0x10000, 0xAA);
  values_at(0xFFFE);
  EXPECT_EQ(rows_at_last_key(9, 20),
            (std::vector<std::string>{"U16 LE:4660", "S16 LE:4660", "U16 BE:13330", "S16 BE:13330",
                                      "U32 LE:2164199988", "S32 LE:-2130767308", "U32 BE:873660288",
                                      "S32 BE:873660288", "64 LE:", "0403020180FF1234",
                                      "64 BE:", "3412FF8001020304"}));
}

TEST_P(Values, LabelsInTheTextAttributeValuesHighlighted) {
  set_bytes(0, {0xFF, 0xFF, 0xFF, 0xFF});
  values_at(0);
  EXPECT_EQ(panel_row_at_last_key(13), "U32 LE:4294967295");
  EXPECT_EQ(panel_row_at_last_key(14), "S32 LE:-1");
  const int row = 2 + 13;
  EXPECT_EQ(cell_at_last_key(row, 59).attr, ps.text_attr);
  EXPECT_EQ(cell_at_last_key(row, 58 + 8).attr, ps.highlight_attr);
  EXPECT_EQ(cell_at_last_key(2 + 2, 59).attr, ps.highlight_attr);   // the heading
  EXPECT_EQ(cell_at_last_key(2 + 18, 59).attr, ps.highlight_attr);  // 64 bits, own row
}

TEST_P(Values, WithNoReadTheSourceIsNone) {
  values_at(0);
  EXPECT_EQ(panel_row_at_last_key(6), "SOURCE:NOT IN READ");
  EXPECT_EQ(panel_row_at_last_key(7), "");
  EXPECT_EQ(panel_row_at_last_key(8), "");
}

INSTANTIATE_TEST_SUITE_P(BufferAndMemory, Values, ::testing::Values(Where::BUFFER, Where::MEMORY),
                         where_name);

// The place in the source, after a READ of a file or of sectors.
class ValuesAfterRead : public ScriptedQorvTest {
 protected:
  void SetUp() override {
    ScriptedQorvTest::SetUp();
    test_support::write_file_bytes(dir.file("DATA.BIN"), test_support::counting_bytes(100));
    std::vector<std::uint8_t> image(4 * 512);
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<std::uint8_t>(k / 512);
    test_support::write_file_bytes(dir.file("a.img"), image);
  }
  void read_file(const char* start, const char* count, const char* buffer_start) {
    run(CMD_READ, join({text("F"),
                        field("data.bin"),
                        field(start),
                        field(count),
                        field(buffer_start),
                        {key_for_char('R'), keys::ENTER}}));
  }
  // after: the keys that close what the read shows at its end (an error box).
  void read_sectors(const char* start, const char* count, const char* buffer_start,
                    const std::vector<platform::KeyCode>& after = {}) {
    run(CMD_READ, join({text("S"),
                        field(start),
                        field(count),
                        field(buffer_start),
                        {key_for_char('R')},
                        after}));
  }
  // Panel rows 6 to 8 of VALUES at a first line.
  std::vector<std::string> place_at(std::uint16_t top) {
    ps.views[ps.active_view].top_byte = top;
    run(CMD_VALUES, {keys::ENTER});
    return {panel_row_at_last_key(6), panel_row_at_last_key(7), panel_row_at_last_key(8)};
  }
  using Rows = std::vector<std::string>;
  static inline const Rows NONE{"SOURCE:NOT IN READ", "", ""};
};

TEST_F(ValuesAfterRead, AFileReadGivesTheFileByteFromOne) {
  read_file("11", "50", "200");
  ASSERT_TRUE(errors().empty());
  EXPECT_EQ(place_at(200), (Rows{"DATA.BIN", "BYTE:  11", ""}));
  EXPECT_EQ(place_at(249), (Rows{"DATA.BIN", "BYTE:  60", ""}));
  EXPECT_EQ(place_at(250), NONE);
  EXPECT_EQ(place_at(199), NONE);
}

TEST_F(ValuesAfterRead, AReadStoppedByTheFileEndCoversWhatArrived) {
  read_file("91", "50", "0");
  EXPECT_EQ(place_at(9), (Rows{"DATA.BIN", "BYTE:  100", ""}));
  EXPECT_EQ(place_at(10), NONE);
}

TEST_F(ValuesAfterRead, ASectorReadGivesTheSectorAndTheByteInIt) {
  read_sectors("1", "2", "100");
  ASSERT_TRUE(errors().empty());
  EXPECT_EQ(place_at(100), (Rows{"DRIVE: A", "SECTOR:1", "IN SEC:0"}));
  EXPECT_EQ(place_at(100 + 512 + 5), (Rows{"DRIVE: A", "SECTOR:2", "IN SEC:5"}));
  EXPECT_EQ(place_at(100 + 1023), (Rows{"DRIVE: A", "SECTOR:2", "IN SEC:511"}));
  EXPECT_EQ(place_at(100 + 1024), NONE);
  EXPECT_EQ(place_at(99), NONE);
}

TEST_F(ValuesAfterRead, AFailedSectorReadCoversOnlyTheSectorsThatArrived) {
  read_sectors("2", "3", "0", {keys::ENTER});
  ASSERT_EQ(errors(), std::vector<std::string>{"SECTOR NOT FOUND!"});
  EXPECT_EQ(place_at(1023), (Rows{"DRIVE: A", "SECTOR:3", "IN SEC:511"}));
  EXPECT_EQ(place_at(1024), NONE);
}

TEST_F(ValuesAfterRead, TheNextReadReplacesTheLast) {
  read_file("1", "10", "0");
  read_sectors("0", "1", "1000");
  EXPECT_EQ(place_at(0), NONE);
  EXPECT_EQ(place_at(1000), (Rows{"DRIVE: A", "SECTOR:0", "IN SEC:0"}));
}

TEST_F(ValuesAfterRead, AReadIntoMemoryIsFoundThroughAnOverlappingSegment) {
  dispatch_command(ps, CMD_VIEW);
  run(CMD_CHANGE_BUFFER, join({text("6000"), {keys::ENTER}}));
  read_file("1", "100", "256");
  // Segment 6010 starts 256 bytes into segment 6000.
  run(CMD_CHANGE_BUFFER, {});
  run(CMD_CHANGE_BUFFER, join({text("6010"), {keys::ENTER}}));
  EXPECT_EQ(place_at(0), (Rows{"DATA.BIN", "BYTE:  1", ""}));
  EXPECT_EQ(place_at(99), (Rows{"DATA.BIN", "BYTE:  100", ""}));
  // The work buffer's position 256 is another byte.
  run(CMD_CHANGE_BUFFER, {});
  EXPECT_EQ(place_at(256), NONE);
}

TEST_F(ValuesAfterRead, ALongFileNameShowsItsEnd) {
  note_file_read(ps, 0, 1, "A:SOME\\LONGER\\FOLDERS\\DATA.BIN", 7);
  dispatch_command(ps, CMD_VIEW);
  EXPECT_EQ(place_at(0), (Rows{"...FOLDERS\\DATA.BIN", "BYTE:  7", ""}));
}

TEST(PlaceInLastRead, AFileByteTooWideForItsColumnGoesOnARowOfItsOwn) {
  platform::Pc pc;
  ProgramState ps(pc);
  set_defaults(ps);
  ps.active_view = 1;
  note_file_read(ps, 0, 1, "BIG.BIN", 12345678901234);
  const std::vector<PanelText> texts = values_texts(ps, 20);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[3].text, "BYTE:");
  EXPECT_EQ(texts[4].text, "12345678901234");
  EXPECT_EQ(texts[4].row, texts[3].row + 1);
  EXPECT_EQ(texts[4].col, 1);
  // The numbers come after it.
  EXPECT_EQ(texts[5].text, "U16 LE:");
  EXPECT_EQ(texts[5].row, 9);
}

TEST_F(ValuesAfterRead, WithNoViewOpenItSaysOpenAWindow) {
  run(CMD_VALUES, {key_for_char('I')});
  EXPECT_EQ(errors(), std::vector<std::string>{"OPEN A WINDOW!"});
  EXPECT_EQ(ps.active_view, 0);
  EXPECT_TRUE(pc.keys.empty());
}

// The whole panel is drawn before the one wait for a key, and nothing is
// shown in between: no poll, no second wait.
TEST_F(ValuesAfterRead, DrawsOneFrameAndWaitsOnce) {
  dispatch_command(ps, CMD_VIEW);
  test_support::ScriptedFrontEnd counted;
  std::string last_row_at_wait;
  counted.add(keys::ENTER, [&] { last_row_at_wait = text_at(2 + 20, 59, 16); });
  pc.attach(&counted);
  dispatch_command(ps, CMD_VALUES);
  EXPECT_EQ(counted.steps_left(), 0u);
  EXPECT_EQ(counted.polls(), 0);
  EXPECT_EQ(last_row_at_wait, "0000000000000000");
}

}  // namespace
}  // namespace qorv::testing
