// READ and WRITE of logical sectors on a disk image: sizes, the buffer's
// end, sector numbers that never wrap, and the DOS error of each failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/journal/journal_undo.hpp"
#include "platform/keyboard.hpp"
#include "tests/qorv/scripted_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/journal_folder.hpp"

namespace qorv::testing {
namespace {

using platform::key_for_char;
using test_support::read_file_bytes;
using test_support::write_file_bytes;
namespace keys = platform::keys;

// Byte k of the image: a pattern that differs from sector to sector.
std::uint8_t image_byte(std::size_t k) {
  // k * 7 alone repeats every 256 bytes and would make all sectors alike. Adding the sector number
  // shifts each one: sector 0 starts with 0, sector 1 with 3584 + 1, which is 1 in a byte. The
  // pattern comes round again after 256 sectors.
  return static_cast<std::uint8_t>(k * 7 + k / 512);
}

class SectorTransfer : public ScriptedQorvTest {
 protected:
  void make_image(std::size_t bytes) {
    std::vector<std::uint8_t> v(bytes);
    for (std::size_t k = 0; k < bytes; ++k) v[k] = image_byte(k);
    write_file_bytes(image(), v);
  }
  std::string image() const { return dir.file("a.img"); }
  // START @, XFER CT and BUFF ST, then the answer to <R>ead? / <W>rite?
  std::vector<platform::KeyCode> sectors(const char* start, const char* count,
                                         const char* buffer_start, char confirm) {
    return join({text("S"),
                 field(start),
                 field(count),
                 field(buffer_start),
                 {key_for_char(static_cast<std::uint8_t>(confirm))}});
  }
  // Compares with the pattern, not with the file, so it suits only images filled by make_image.
  // Positions in the buffer wrap at 65536 through the cast.
  bool work_holds_image(std::uint16_t at, std::size_t from, std::size_t n) const {
    for (std::size_t k = 0; k < n; ++k)
      if (work_byte(static_cast<std::uint16_t>(at + k)) != image_byte(from + k)) return false;
    return true;
  }
};

TEST_F(SectorTransfer, ReadsWholeSectorsToBuffSt) {
  make_image(16 * 512);
  // Sectors 2 to 4 are image bytes 1024 to 2559 and fill positions 100 to 1635, so 1636 must still
  // be 0.
  run(CMD_READ, sectors("2", "3", "100", 'r'));
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(work_holds_image(100, 2 * 512, 3 * 512));
  EXPECT_EQ(work_byte(100 + 3 * 512), 0);
  EXPECT_EQ(panel_row_at_last_key(6), "DRIVE: A");
  EXPECT_EQ(panel_row_at_last_key(10), "BYTE/EA:   512");
}

TEST_F(SectorTransfer, AFatBootSectorGivesTheSectorSize) {
  std::vector<std::uint8_t> v(8 * 1024, 0x11);
  // Bytes 11 and 12 of a FAT boot sector hold the sector size, low byte first: 0x0400 = 1024.
  // Sector 1 then covers image bytes 1024 to 2047; with 512-byte sectors position 1023 would stay
  // 0.
  v[11] = 0x00;
  v[12] = 0x04;
  write_file_bytes(image(), v);
  run(CMD_READ, sectors("1", "1", "0", 'R'));
  EXPECT_EQ(panel_row_at_last_key(10), "BYTE/EA:  1024");
  EXPECT_EQ(work_byte(1023), 0x11);
  EXPECT_EQ(work_byte(1024), 0);
}

TEST_F(SectorTransfer, AFull64KiBHolds128SectorsAndTheNextIsRefused) {
  // 300 sectors keep the disk from ending first. 128 * 512 = 65536 fills the buffer exactly, so
  // the 129th sector is the one refused, and the 128 already read stay.
  make_image(300 * 512);
  run(CMD_READ, join({sectors("0", "200", "0", 'R'), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"BUFFER BOUNDRY EXCEEDED!"});
  EXPECT_TRUE(work_holds_image(0, 0, 65536));
  EXPECT_EQ(panel_row_at_last_key(12), "READING:   128");
}

TEST_F(SectorTransfer, ASectorMayEndOnTheLastPosition) {
  make_image(4 * 512);
  // 65024 + 512 = 65536, so the last byte lands on position 65535. Starting one position later
  // runs over by a single byte and is refused.
  run(CMD_READ, sectors("1", "1", "65024", 'R'));
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(work_holds_image(65024, 512, 512));
  run(CMD_READ, join({sectors("1", "1", "65025", 'R'), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"BUFFER BOUNDRY EXCEEDED!"});
}

// On a disk of more than 65,536 sectors, numbers never wrap to another
// sector: a start past 65,535 is refused before any disk call, and a
// transfer stops at the last sector a number can name.
struct NoWrapCase {
  const char* what;
  const char* start;
  const char* count;
  bool write;
  int changed;            // the one sector a write changes, -1 for none
  const char* failed_at;  // the "@:" row, "" when the transfer never began
};

class SectorNumbers : public SectorTransfer, public ::testing::WithParamInterface<NoWrapCase> {
 protected:
  // The whole image, read in one go (it is tens of megabytes).
  std::vector<std::uint8_t> whole_image() const {
    std::ifstream f(image(), std::ios::binary);
    std::vector<std::uint8_t> v(std::filesystem::file_size(image()));
    f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()));
    return v;
  }
};

TEST_P(SectorNumbers, NeverWrapToAnotherSector) {
  const NoWrapCase& c = GetParam();
  // The last sector is number 70000, so the disk does hold the sector asked for, and only the
  // limit on numbers can refuse it. Wrapped to 16 bits, 70000 would become 4464, which exists too.
  constexpr std::size_t SECTORS = 70001;
  make_image(0);
  if (::truncate(image().c_str(), SECTORS * 512) != 0) GTEST_SKIP() << "no sparse image here";
  std::vector<std::uint8_t> before = whole_image();
  // Marks the start of each sector with an odd, nonzero byte. Sector 65535 gets 255 and sector 0
  // gets 1, so a read that wrapped from one to the other can be told apart.
  for (std::size_t k = 0; k < SECTORS; ++k) before[k * 512] = static_cast<std::uint8_t>(k | 1);
  write_file_bytes(image(), before);
  // Two sectors' worth of one value: the data for a write, and for a read the filler that shows
  // which positions were left alone.
  for (std::uint16_t k = 0; k < 1024; ++k) set_work_byte(k, 0xC3);
  // A start that names no sector ends the dialogue at once.
  const bool begins = *c.failed_at != 0;
  // A refused start brings no further questions, so its script holds only that field and the ENTER
  // for the message.
  run(c.write ? CMD_WRITE : CMD_READ,
      begins ? join({sectors(c.start, c.count, "0", c.write ? 'W' : 'R'), {keys::ENTER}})
             : join({text("S"), field(c.start), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"SECTOR NOT FOUND!"}) << c.what;
  EXPECT_EQ(panel_row_at_last_key(14), c.failed_at) << c.what;
  std::vector<std::uint8_t> want = before;
  // Of two sectors written from 65535 only the first may land. The second has the same 0xC3 bytes
  // and would show in the comparison if it wrapped to sector 0.
  if (c.changed >= 0) std::fill_n(want.begin() + c.changed * 512LL, 512, 0xC3);
  EXPECT_TRUE(whole_image() == want) << c.what;
  if (!c.write && begins) {
    EXPECT_EQ(work_byte(0), before[65535LL * 512]) << c.what;  // the sector it could name
    EXPECT_EQ(work_byte(512), 0xC3) << c.what;                 // and nothing after it
  }
}

// Both kinds of refusal, for reading and for writing. "@:     1" means that one sector was done
// before the transfer stopped.
INSTANTIATE_TEST_SUITE_P(
    Table, SectorNumbers,
    ::testing::Values(NoWrapCase{"read from 70000", "70000", "1", false, -1, ""},
                      NoWrapCase{"write from 70000", "70000", "1", true, -1, ""},
                      NoWrapCase{"read from 65535", "65535", "2", false, -1, "@:     1"},
                      NoWrapCase{"write from 65535", "65535", "2", true, 65535, "@:     1"}),
    test_support::case_name<NoWrapCase>);

TEST_F(SectorTransfer, AStartPastTheLastNumberKeepsTheFieldAndCallsNoDisk) {
  // A value other than the default makes it visible if the refused number, whole or cut to 16
  // bits, were stored in the field.
  ps.sector_start = 12;
  ps.abs_drive[0] = 'B';  // no such drive: a disk call would say so
  run(CMD_READ, join({text("S"), field("99999"), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"SECTOR NOT FOUND!"});
  EXPECT_EQ(ps.sector_start, 12);
}

TEST_F(SectorTransfer, AFailureOnTheThirdSectorKeepsTheFirstTwo) {
  make_image(4 * 512);
  // The image has sectors 0 to 3, so a read of 2, 3 and 4 fails on its third.
  run(CMD_READ, join({sectors("2", "3", "0", 'R'), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"SECTOR NOT FOUND!"});
  // The row counts from 0 within the transfer and is not a disk sector number: 2 stands for the
  // third sector, number 4 on the disk.
  EXPECT_EQ(panel_row_at_last_key(14), "@:     2");
  EXPECT_TRUE(work_holds_image(0, 2 * 512, 2 * 512));
  EXPECT_EQ(work_byte(2 * 512), 0);
}

TEST_F(SectorTransfer, WritesReachTheImage) {
  make_image(8 * 512);
  // The data starts at position 10, with zeros before it, so a write that ignored BUFF ST would
  // put ten wrong bytes at the start of sector 5.
  for (std::uint16_t k = 0; k < 1024; ++k) set_work_byte(static_cast<std::uint16_t>(10 + k), 0xC3);
  run(CMD_WRITE, sectors("5", "2", "10", 'w'));
  EXPECT_TRUE(errors().empty());
  const auto after = read_file_bytes(image());
  ASSERT_EQ(after.size(), 8u * 512);
  // Sectors 5 and 6 are bytes 2560 to 3583; everything around them must still hold the pattern.
  for (std::size_t k = 0; k < after.size(); ++k)
    ASSERT_EQ(after[k], k >= 5 * 512 && k < 7 * 512 ? 0xC3 : image_byte(k)) << k;
}

// With a journal of writes: a WRITE of 128 sectors is one entry, undone
// whole; one the journal cannot record is not done.
TEST_F(SectorTransfer, AJournaledWriteIsOneEntryUndoneWhole) {
  make_image(200 * 512);
  const auto before = read_file_bytes(image());
  const auto journal = test_support::journal_in(dir.file("journal"));
  // set_journal belongs to the host's disks and not to the general interface, hence the cast. The
  // disks get a plain pointer while the test keeps the owner, so `journal` has to stay in scope
  // while commands run.
  static_cast<platform::HostDisks&>(pc.disks()).set_journal(journal.get());
  for (std::uint32_t k = 0; k < 65536; ++k)
    set_work_byte(static_cast<std::uint16_t>(k), static_cast<std::uint8_t>(k / 3));
  run(CMD_WRITE, sectors("10", "128", "0", 'w'));
  EXPECT_TRUE(errors().empty());
  EXPECT_NE(read_file_bytes(image()), before);
  const auto entries = journal->read().entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.offset, 10u * 512);
  // One entry covers all 128 sectors, 65536 bytes from offset 5120. That length is one more than
  // 16 bits can hold.
  EXPECT_EQ(entries[0].entry.new_length, 128u * 512);
  ASSERT_TRUE(platform::journal::undo(*journal, std::nullopt).ok);
  EXPECT_EQ(read_file_bytes(image()), before);
}

TEST_F(SectorTransfer, AWriteTheJournalCannotRecordIsAWritingError) {
  make_image(16 * 512);
  const auto before = read_file_bytes(image());
  // A one-byte file takes the place of the journal's folder, so no entry can be recorded.
  write_file_bytes(dir.file("journal"), {1});
  const auto journal = test_support::journal_in(dir.file("journal"));
  static_cast<platform::HostDisks&>(pc.disks()).set_journal(journal.get());
  set_work_byte(0, 0x5A);
  run(CMD_WRITE, join({sectors("0", "2", "0", 'w'), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"WRITING ERROR!"});
  // The failure comes at the first sector, before the image is touched: a write that cannot be
  // recorded must not reach the disk.
  EXPECT_EQ(panel_row_at_last_key(14), "@:     0");
  EXPECT_EQ(read_file_bytes(image()), before);
}

// A WRITE is one run: a sector past the image's end stops it there, "@:"
// names that sector, the ones before it are written and their entry is
// complete.
TEST_F(SectorTransfer, AWritePastTheEndNamesTheFirstSectorOutside) {
  make_image(12 * 512);
  const auto before = read_file_bytes(image());
  const auto journal = test_support::journal_in(dir.file("journal"));
  static_cast<platform::HostDisks&>(pc.disks()).set_journal(journal.get());
  for (std::uint16_t k = 0; k < 4 * 512; ++k) set_work_byte(k, 0x6E);
  run(CMD_WRITE, join({sectors("10", "4", "0", 'w'), {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{"SECTOR NOT FOUND!"});
  EXPECT_EQ(panel_row_at_last_key(14), "@:     2");
  EXPECT_EQ(panel_row_at_last_key(12), "WRITING:    12");
  const auto after = read_file_bytes(image());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k)
    ASSERT_EQ(after[k], k >= 10 * 512 ? 0x6E : before[k]) << k;
  const auto entries = journal->read().entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.new_length, 2u * 512);
  EXPECT_TRUE(entries[0].entry.complete());
}

struct FailureCase {
  const char* what;
  std::size_t image_bytes;  // 0: no image; 1: a folder in its place; 2: a FIFO
  bool read_only;
  char drive;
  bool write;
  const char* message;
};

class SectorFailures : public SectorTransfer, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SectorFailures, ShowTheirMessageAndChangeNothing) {
  const FailureCase& c = GetParam();
  if (c.image_bytes == 1) std::filesystem::create_directory(image());
  if (c.image_bytes == 2) {
    ASSERT_EQ(::mkfifo(image().c_str(), 0600), 0);
  }
  if (c.image_bytes > 2) make_image(c.image_bytes);
  // The permissions go last, because make_image still has to write the file.
  if (c.read_only) ::chmod(image().c_str(), 0444);
  ps.abs_drive[0] = c.drive;
  const std::vector<std::uint8_t> before =
      c.image_bytes > 2 ? read_file_bytes(image()) : std::vector<std::uint8_t>{};
  // A drive that is unknown or cannot be reached is refused before the
  // question; the others after it.
  const bool asked = c.drive == 'A' && c.image_bytes > 2;
  // The script leaves out R or W where the question never comes. The last ENTER answers the
  // message.
  run(c.write ? CMD_WRITE : CMD_READ,
      join({text("S"),
            field("1"),
            field("1"),
            field("0"),
            asked ? std::vector<platform::KeyCode>{key_for_char(c.write ? 'W' : 'R')}
                  : std::vector<platform::KeyCode>{},
            {keys::ENTER}}));
  EXPECT_EQ(errors(), std::vector<std::string>{c.message}) << c.what;
  if (c.image_bytes > 2) {
    EXPECT_EQ(read_file_bytes(image()), before) << c.what;
  }
}

// 4096 bytes are eight sectors, so sector 1 exists and only the drive or the permissions can fail.
// With 700 bytes, sector 1 has just 188 of its 512 bytes, and such a partial sector counts as not
// found.
INSTANTIATE_TEST_SUITE_P(
    Table, SectorFailures,
    ::testing::Values(
        FailureCase{"no such drive", 4096, false, 'B', false, "INVALID DISK DRIVE!"},
        FailureCase{"missing image", 0, false, 'A', false, "DRIVE NOT READY!"},
        FailureCase{"a folder for an image", 1, false, 'A', true, "DRIVE NOT READY!"},
        FailureCase{"a FIFO for an image", 2, false, 'A', false, "DRIVE NOT READY!"},
        FailureCase{"shorter than the sector", 700, false, 'A', false, "SECTOR NOT FOUND!"},
        FailureCase{"read-only image", 4096, true, 'A', true, "DISK WRITE PROTECTED!"}),
    test_support::case_name<FailureCase>);

TEST_F(SectorTransfer, ACountOf0EndsRightAfterIt) {
  make_image(4 * 512);
  // The script stops after the count: with 0 sectors to move, neither BUFF ST nor the confirmation
  // is asked for.
  run(CMD_READ, join({text("S"), field("1"), field("0")}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(ps.sector_count, 0);
  EXPECT_EQ(work_byte(0), 0);
}

TEST_F(SectorTransfer, InMemoryModeSectorsFillTheSegment) {
  make_image(4 * 512);
  dispatch_command(ps, CMD_VIEW);
  run(CMD_CHANGE_BUFFER, join({text("3000"), {keys::ENTER}}));
  run(CMD_READ, sectors("0", "1", "0", 'R'));
  // The last byte of the sector is 511 * 7 = 3577, which is 249 in a byte. Being nonzero, it
  // proves that the data went to segment 3000 and not to the work buffer.
  EXPECT_EQ(pc.memory.read(platform::linear(0x3000, 511)), image_byte(511));
  EXPECT_EQ(work_byte(511), 0);
}

}  // namespace
}  // namespace qorv::testing
