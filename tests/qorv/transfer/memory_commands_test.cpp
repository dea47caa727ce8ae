// MOVE BUFFER<->MEMORY and CHANGE BUFFER on the PC's memory: offsets that
// wrap in the segment, addresses that wrap at 1 MiB, the buffer's end, and
// memory mode on the screen and the BIOS data area.
#include "qorv/transfer/memory_commands.hpp"

#include <gtest/gtest.h>

#include "platform/bios_data.hpp"
#include "platform/keyboard.hpp"
#include "qorv/views/view_window.hpp"
#include "tests/qorv/scripted_fixture.hpp"

namespace qorv::testing {
namespace {

using platform::linear;
namespace keys = platform::keys;

class MemoryCommands : public ScriptedQorvTest {
 protected:
  // A move: direction key ("M" memory->buffer, "B" buffer->memory), the
  // segment, offset, buffer start and count as typed.
  void move(const char* direction, const char* segment, const char* offset, const char* start,
            const char* count, std::vector<platform::KeyCode> after = {}) {
    // The direction is one key with no ENTER behind it; the segment and the three numbers each end
    // with one. Keys in `after` follow the count, such as the ENTER that answers an error message.
    run(CMD_MOVE_MEMORY, join({text(direction),
                               text(segment),
                               {keys::ENTER},
                               text(offset),
                               {keys::ENTER},
                               text(start),
                               {keys::ENTER},
                               text(count),
                               {keys::ENTER},
                               after}));
  }
  void change_buffer(const char* segment) {
    run(CMD_CHANGE_BUFFER, join({text(segment), {keys::ENTER}}));
  }
};

TEST_F(MemoryCommands, OffsetsWrapInsideTheSegment) {
  // 5000:FFFF is linear 0x5FFFF. The second byte must come from 5000:0000 (0x22); an offset
  // carried into the linear address would reach 0x60000 and fetch 0x33.
  pc.memory.write(linear(0x5000, 65535), 0x11);
  pc.memory.write(linear(0x5000, 0), 0x22);
  pc.memory.write(linear(0x6000, 0), 0x33);  // the byte after 5000:FFFF in linear memory
  move("M", "5000", "65535", "10", "2");
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(work_byte(10), 0x11);
  EXPECT_EQ(work_byte(11), 0x22);
}

TEST_F(MemoryCommands, AddressesWrapAt1MiB) {
  pc.memory.write(0, 0x77);
  // FFFF:0010 is 0xFFFF0 + 0x10 = 0x100000, one past the end of 1 MiB, so it must name byte 0.
  move("M", "FFFF", "16", "0", "1");
  EXPECT_EQ(work_byte(0), 0x77);
  dispatch_command(ps, CMD_VIEW);
  change_buffer("ffff");
  // Screen row 18 is interior row 16 of the view, hence offset 16 of segment FFFF: the same
  // wrapped byte, 0x77 = 119.
  EXPECT_EQ(text_at(18, 2, 11), "<   16> 119");
}

TEST_F(MemoryCommands, TheBufferEndsAtPosition65535) {
  pc.memory.write(linear(0x5000, 0), 0x44);
  move("M", "5000", "0", "65535", "1");
  EXPECT_EQ(work_byte(65535), 0x44);
  // Clearing the byte left by the move that fits makes even a partial copy by the refused moves
  // below visible.
  set_work_byte(65535, 0);
  // A count of 2 from 65535 runs one position over. 70000 needs more than 16 bits: cut down to
  // 4464 it would seem to fit, so the check has to see the whole number.
  for (const char* count : {"2", "70000"}) {
    move("M", "5000", "0", count[0] == '2' ? "65535" : "0", count, {keys::ENTER});
    EXPECT_EQ(errors(), std::vector<std::string>{"BUFFER BOUNDRY EXCEEDED!"}) << count;
  }
  EXPECT_EQ(work_byte(65535), 0);
  EXPECT_EQ(work_byte(0), 0);
}

TEST_F(MemoryCommands, BufferToTheScreenSegmentChangesTheScreen) {
  set_work_byte(0, 'Q');
  set_work_byte(1, 0x4E);
  // Rows and columns count from 0, with two bytes a cell: 24 * 160 + 70 * 2 = 3980. The even byte
  // is the character, the odd one its attribute.
  move("B", "B800", "3980", "0", "2");  // row 24, column 70
  EXPECT_EQ(char_at(24, 70), 'Q');
  EXPECT_EQ(attr_at(24, 70), 0x4E);
}

TEST_F(MemoryCommands, TheActiveViewShowsTheFirstByteMoved) {
  dispatch_command(ps, CMD_VIEW);
  pc.memory.write(linear(0x5000, 7), 200);
  move("M", "5000", "7", "300", "1");
  // The view goes to the position in the buffer (300), not to the offset in memory (7).
  EXPECT_EQ(ps.views[1].top_byte, 300);
  EXPECT_EQ(text_at(2, 2, 11), "   300  200");
}

TEST_F(MemoryCommands, InMemoryModeAMoveStillUsesTheWorkBuffer) {
  dispatch_command(ps, CMD_VIEW);
  change_buffer("5000");
  pc.memory.write(linear(0x6000, 0), 0x99);
  // The view's source is segment 5000 here, yet the byte must land in the work buffer and leave
  // 5000:0000 at 0.
  move("M", "6000", "0", "0", "1");
  EXPECT_EQ(work_byte(0), 0x99);
  EXPECT_EQ(pc.memory.read(linear(0x5000, 0)), 0);
}

TEST_F(MemoryCommands, EmptyEntriesAndEscEndWithoutAMove) {
  pc.memory.write(linear(0x5000, 0), 0x44);
  // Four early ends: Esc at the direction, an empty offset, an empty segment and a count of 0. The
  // 0x44 in memory would show up at position 0 if one of them still moved a byte.
  run(CMD_MOVE_MEMORY, {keys::ESC});
  run(CMD_MOVE_MEMORY, join({text("M5000"), {keys::ENTER, keys::ENTER}}));
  run(CMD_MOVE_MEMORY, join({text("M"), {keys::ENTER}}));
  move("M", "5000", "0", "0", "0");
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(work_byte(0), 0);
}

TEST_F(MemoryCommands, TheMoveGivesItsDirection) {
  script({text("B"),
          text("5000"),
          {keys::ENTER},
          text("0"),
          {keys::ENTER},
          text("0"),
          {keys::ENTER},
          text("1"),
          {keys::ENTER}});
  // The dispatcher passes on the move's result, which is 2 for buffer to memory.
  EXPECT_EQ(dispatch_command(ps, CMD_MOVE_MEMORY), 2);
}

TEST_F(MemoryCommands, ChangeBufferShowsASegmentAndComesBack) {
  dispatch_command(ps, CMD_VIEW);
  // An empty segment leaves the view in buffer mode.
  change_buffer("");
  EXPECT_EQ(ps.memory_mode, 0);
  change_buffer("b800");
  EXPECT_EQ(ps.memory_mode, 1);
  EXPECT_EQ(ps.views[1].source, linear(0xB800, 0));
  EXPECT_EQ(text_at(24, 13, 24), " BUF: MEM / SEG: 0xB800 ");
  EXPECT_EQ(attr_at(24, 13), ps.text_attr);
  // The view's first line shows the screen's own top-left cell: the frame.
  EXPECT_EQ(text_at(2, 2, 11), "<    0> 201");
  // From memory mode the command asks for nothing: with no keys scripted it goes straight back to
  // the work buffer and clears the view's segment.
  run(CMD_CHANGE_BUFFER, {});
  EXPECT_EQ(ps.memory_mode, 0);
  EXPECT_EQ(ps.current_source, ps.work_buffer.address());
  EXPECT_EQ(ps.view_segment[1], 0);
  EXPECT_EQ(text_at(24, 13, 26), " BUF: BUF / SEG: 0x.... / ");
}

TEST_F(MemoryCommands, TheBiosDataAreaShowsTheLiveTickCount) {
  dispatch_command(ps, CMD_VIEW);
  // The segment is read as hexadecimal, so 40 is 0x0040, where the BIOS data area starts.
  change_buffer("40");
  ps.views[1].top_byte = 0x6C;
  // Setting top_byte alone draws nothing; the refresh puts offset 0x6C = 108 on the first row.
  refresh_view(ps);
  const std::uint8_t tick = pc.memory.read(platform::BDA_TICK_COUNT);
  // The decimal column is three wide and right-aligned, so a tick of 7 needs two blanks before it
  // and 42 needs one.
  EXPECT_EQ(text_at(2, 2, 11), "<  108> " + std::string(tick < 100 ? tick < 10 ? "  " : " " : "") +
                                   std::to_string(tick));
  pc.read_ticks();  // every read of the ticks (and every key read) brings it up to date
  EXPECT_NE(pc.memory.read(platform::BDA_TICK_COUNT), tick);
}

}  // namespace
}  // namespace qorv::testing
