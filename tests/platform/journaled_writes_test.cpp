// Writes to host files and drives through the journal, and their undo: the
// target comes back byte for byte, an undo can be undone, a target changed
// since is left alone; the journal off, unwritable or at its cap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/disks.hpp"
#include "platform/files.hpp"
#include "platform/journal/journal_command.hpp"
#include "platform/journal/journal_undo.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/host_devices.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/journal_identity.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform::journal {
namespace {

using test_support::journal_in;
using test_support::read_file_bytes;
using test_support::TempDir;
using test_support::write_file_bytes;

// The k / 256 term sets blocks apart: 13 * 256 is a multiple of 256, so without it all 512-byte
// sectors would be alike and one written to the wrong place would go unnoticed. With it, byte 0 is
// seed and byte 512 is seed + 2.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::uint8_t>(seed + k * 13 + k / 256);
  return v;
}

// What a write of bytes at offset leaves in a file that held `before`.
std::vector<std::uint8_t> written(std::vector<std::uint8_t> before, std::size_t offset,
                                  const std::vector<std::uint8_t>& bytes) {
  // A 100-byte file written at 90 with 4000 bytes grows to 4090. The vector is the function's own
  // copy, so the caller keeps its original for later comparison.
  if (before.size() < offset + bytes.size()) before.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), before.begin() + static_cast<long>(offset));
  return before;
}

// Host files and host disks share one journal here, the same one undo_entry works on, so a test
// can write through either and undo by number, counted from 1 in its own fresh folder.
class JournaledWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    files.set_journal(journal.get());
    disks.set_journal(journal.get());
  }
  void use_journal(std::unique_ptr<Journal> j) {
    // The assignment destroys the old journal, so files and disks must both be given the new one
    // before another write.
    journal = std::move(j);
    files.set_journal(journal.get());
    disks.set_journal(journal.get());
  }
  // Writes bytes at offset of file `name`; whether the write was done.
  bool write_file(const std::string& name, std::size_t offset,
                  const std::vector<std::uint8_t>& bytes,
                  FileAccess access = FileAccess::READ_WRITE) {
    const Result<int> h = files.open(name, access);
    EXPECT_TRUE(h);
    // EXPECT does not leave the function, and without a handle there is nothing to write through.
    if (!h) return false;
    const Result<std::int64_t> at = files.seek_set(*h, static_cast<std::int64_t>(offset));
    EXPECT_TRUE(at && *at == static_cast<std::int64_t>(offset));
    const FileIo io = files.write(*h, bytes);
    // The reason is kept before the handle is closed, and the close happens whether or not the
    // write was done.
    last_error = io.ok() ? "" : io.status.reason();
    EXPECT_TRUE(files.close(*h));
    return io.ok();
  }
  // count sectors from first on, as one transfer.
  bool write_sectors(std::uint32_t first, unsigned count, const std::vector<std::uint8_t>& bytes) {
    // The answer is about the whole transfer: a run cut short at the image's end gives false
    // although some sectors were written.
    return disks.write_sectors(0, first, count, bytes).ok();
  }
  UndoResult undo_entry(std::optional<std::uint64_t> n = std::nullopt) { return undo(*journal, n); }

  std::string last_error;  // why the last write_file was not done
  TempDir dir;
  // Declared before files and disks, so it is destroyed after them and they do not outlive the
  // journal they were given.
  std::unique_ptr<Journal> journal = journal_in(dir.file("journal"));
  HostFiles files{dir.path().string()};
  HostDisks disks{[this](int drive) -> std::optional<std::string> {
    // Gives a path without looking for the file, so a test has to create a.img before it writes to
    // drive 0. Other drive numbers have no image.
    if (drive == 0) return dir.file("a.img");
    return std::nullopt;
  }};
};

struct FileCase {
  const char* what;
  // The write may reach past size; it then extends the file, and the undo has to cut it back.
  std::size_t size, offset, length;
  FileAccess access;
};

class FileWrites : public JournaledWrites, public ::testing::WithParamInterface<FileCase> {};

// Entry 1 is the write, entry 2 its undo, entry 3 the undo of entry 2. The last undo, entry 4,
// takes entry 1 once more.
TEST_P(FileWrites, UndoPutsTheFileBackAndUndoingTheUndoPutsTheWriteBack) {
  const FileCase& c = GetParam();
  const auto original = pattern(c.size, 1);
  const auto bytes = pattern(c.length, 99);
  write_file_bytes(dir.file("data"), original);
  ASSERT_TRUE(write_file("data", c.offset, bytes, c.access)) << last_error;
  const auto after = written(original, c.offset, bytes);
  ASSERT_EQ(read_file_bytes(dir.file("data")), after);

  const UndoResult first = undo_entry();
  ASSERT_TRUE(first.ok) << first.report;
  EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  const UndoResult again = undo_entry(2);  // the undo itself
  ASSERT_TRUE(again.ok) << again.report;
  EXPECT_EQ(read_file_bytes(dir.file("data")), after);
  // The write is in force again, so it is the one a plain undo takes.
  ASSERT_TRUE(undo_entry().ok);
  EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  // An undo is journaled like a write, so one left unfinished would be counted here.
  EXPECT_EQ(journal->torn_count(), 0u);
}

// "at the end" replaces nothing, so its undo is purely a cut back to 100 bytes. "across the end"
// replaces 10 bytes and adds 3990. The last case has a handle that cannot read, yet the 1000 old
// bytes from 4000 on must still get into the entry.
INSTANTIATE_TEST_SUITE_P(
    Table, FileWrites,
    ::testing::Values(FileCase{"inside", 100, 10, 20, FileAccess::READ_WRITE},
                      FileCase{"the whole file", 100, 0, 100, FileAccess::READ_WRITE},
                      FileCase{"at the end", 100, 100, 50, FileAccess::READ_WRITE},
                      FileCase{"across the end", 100, 90, 4000, FileAccess::READ_WRITE},
                      FileCase{"into an empty file", 0, 0, 30, FileAccess::READ_WRITE},
                      FileCase{"opened for writing only", 5000, 4000, 2000, FileAccess::WRITE}),
    [](const auto& info) { return test_support::indexed_name(info.param.what, info.index); });

TEST_F(JournaledWrites, UndoRefusesATargetChangedSince) {
  const auto original = pattern(300, 1);
  write_file_bytes(dir.file("data"), original);
  ASSERT_TRUE(write_file("data", 100, pattern(50, 7)));
  auto changed = read_file_bytes(dir.file("data"));
  // Byte 149 is the last of the 100 to 149 written, and a single bit of it changes, so a check of
  // less than the whole range would miss it.
  changed[149] ^= 1;
  write_file_bytes(dir.file("data"), changed);
  const UndoResult r = undo_entry();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.report.find("no longer holds the bytes that entry wrote"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("data")), changed);

  // A file that a write extended and that grew again since is not cut back.
  write_file_bytes(dir.file("grown"), original);
  // This write is entry 2 and makes the file 310 bytes long. The ten bytes stay intact when one
  // more is added below, so the length alone shows the change, and a cut back to 300 would lose
  // the added byte.
  ASSERT_TRUE(write_file("grown", 300, pattern(10, 3)));
  auto grown = read_file_bytes(dir.file("grown"));
  grown.push_back(0x55);
  write_file_bytes(dir.file("grown"), grown);
  EXPECT_FALSE(undo_entry().ok);
  EXPECT_EQ(read_file_bytes(dir.file("grown")), grown);
}

struct SectorCase {
  const char* what;
  std::size_t image_sectors;
  std::uint32_t first;
  unsigned count;
  bool announced;            // a transfer of sectors, or one lone sector write
  std::size_t in_the_entry;  // sectors the entry covers: those inside the image
};

class SectorWritesUndone : public JournaledWrites,
                           public ::testing::WithParamInterface<SectorCase> {};

TEST_P(SectorWritesUndone, AreOneEntryAndTheImageComesBackWhole) {
  const SectorCase& c = GetParam();
  const auto image = pattern(c.image_sectors * 512, 5);
  write_file_bytes(dir.file("a.img"), image);
  const auto bytes = pattern(std::size_t{c.count} * 512, 33);
  // A run that passes the image's end still writes the sectors inside it, but reports failure. In
  // the last case sectors 10 to 24 meet an image of 20: ten are written, five are not.
  const bool all_inside = c.in_the_entry == c.count;
  if (c.announced)
    EXPECT_EQ(write_sectors(c.first, c.count, bytes), all_inside);
  else
    EXPECT_TRUE(disks.write_sector(0, static_cast<std::uint16_t>(c.first), bytes).ok());
  // The expected image takes just these sectors, as a write past the end does not make an image
  // grow.
  const auto inside = std::span(bytes).first(c.in_the_entry * 512);
  EXPECT_EQ(read_file_bytes(dir.file("a.img")),
            written(image, c.first * 512, {inside.begin(), inside.end()}));
  const Contents contents = journal->read();
  // The whole transfer is one entry, even for 128 sectors, so one undo takes all of it back.
  ASSERT_EQ(contents.entries.size(), 1u);
  EXPECT_EQ(contents.entries[0].entry.new_length, c.in_the_entry * 512);
  // The entry covers just the sectors that could be written, so it is complete even where the call
  // reported failure.
  EXPECT_TRUE(contents.entries[0].entry.complete());
  ASSERT_TRUE(undo_entry().ok);
  EXPECT_EQ(read_file_bytes(dir.file("a.img")), image);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SectorWritesUndone,
    ::testing::Values(SectorCase{"one record", 16, 3, 1, false, 1},
                      SectorCase{"128 sectors", 200, 10, 128, true, 128},
                      SectorCase{"past the image's end", 20, 10, 15, true, 10}),
    [](const auto& info) { return test_support::indexed_name(info.param.what, info.index); });

TEST_F(JournaledWrites, ATornWriteIsUndoneWithoutTheCheckAfterSayingSo) {
  const auto original = pattern(1000, 1);
  write_file_bytes(dir.file("data"), original);
  // The test uses a descriptor of its own instead of HostFiles, so that the write can be stopped
  // between begin and complete.
  const int fd = ::open(dir.file("data").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  Pending pending;
  const auto bytes = pattern(600, 9);
  // 600 bytes at 700 would extend the 1000-byte file to 1300. With 200 of them down, bytes 700 to
  // 899 are new, those from 900 on are old, and the length has not changed.
  ASSERT_TRUE(journal->begin(fd, dir.file("data"), 700, bytes, pending));
  ASSERT_EQ(::pwrite(fd, bytes.data(), 200, 700), 200);  // then the program died
  ::close(fd);
  EXPECT_EQ(journal->torn_count(), 1u);
  // The note opens with the name passed in, while the commands it suggests are spelled qorv:
  // "qorv3 --undo" would not match the searches below.
  const std::string notes = exit_notes(*journal, "qorv3");
  EXPECT_NE(notes.find("qorv3: the journal of writes holds 1 torn write"), std::string::npos);
  EXPECT_NE(notes.find("qorv --journal"), std::string::npos);
  EXPECT_NE(notes.find("qorv --undo"), std::string::npos);
  // The usual check, that the target holds the bytes the entry wrote, cannot pass when some did
  // not arrive. The identity has to vouch for the file instead, and without one the undo refuses
  // and leaves the torn bytes in place.
  if (!test_support::identity_kept(journal->read())) {
    // Nothing tells that the path still names the file written to.
    const auto torn = read_file_bytes(dir.file("data"));
    const UndoResult r = undo_entry();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.report.find("entry 1 is torn (its write did not finish) and records no identity"),
              std::string::npos)
        << r.report;
    EXPECT_EQ(read_file_bytes(dir.file("data")), torn);
    return;
  }
  const UndoResult r = undo_entry();
  ASSERT_TRUE(r.ok) << r.report;
  EXPECT_NE(r.report.find("entry 1 is torn"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  // Undoing a torn entry also settles it, so the exit notes have nothing left to report.
  EXPECT_EQ(journal->torn_count(), 0u);
  EXPECT_EQ(exit_notes(*journal, "qorv3"), "");
}

TEST_F(JournaledWrites, OffWritesWithoutAJournal) {
  // A Journal made without arguments is off: writes go straight to the target and leave nothing to
  // undo.
  use_journal(std::make_unique<Journal>());
  write_file_bytes(dir.file("data"), pattern(10, 1));
  ASSERT_TRUE(write_file("data", 2, {1, 2, 3}));
  EXPECT_EQ(read_file_bytes(dir.file("data"))[4], 3);
  EXPECT_FALSE(std::filesystem::exists(dir.file("journal")));
  EXPECT_FALSE(undo_entry().ok);
}

TEST_F(JournaledWrites, AnUnwritableJournalStopsEveryWrite) {
  // Setting up a journal does not create its folder, so before the first write the name is still
  // free for a plain file.
  write_file_bytes(dir.file("journal"), {1});  // a file where the folder should be
  const auto data = pattern(100, 1), image = pattern(4 * 512, 2);
  write_file_bytes(dir.file("data"), data);
  write_file_bytes(dir.file("a.img"), image);
  // When the old bytes cannot be kept, the write must not happen; the checks further down show
  // that neither target was touched.
  EXPECT_FALSE(write_file("data", 0, {9, 9}));
  EXPECT_NE(last_error.find("the journal of writes (" + dir.file("journal") + ")"),
            std::string::npos)
      << last_error;
  const auto bytes = pattern(2 * 512, 3);
  const Status sector = disks.write_sector(0, 1, bytes);
  ASSERT_FALSE(sector);
  // A journal failure reaches the disk caller as WRITE_FAULT, whereas a drive that may not be
  // written gives WRITE_PROTECTED.
  EXPECT_EQ(sector.code(), DosError::WRITE_FAULT);
  EXPECT_FALSE(write_sectors(0, 2, bytes));
  EXPECT_EQ(read_file_bytes(dir.file("data")), data);
  EXPECT_EQ(read_file_bytes(dir.file("a.img")), image);
  // The folder could hold no record of the failure, so the journal object remembers it until the
  // exit notes are asked for.
  EXPECT_NE(exit_notes(*journal, "qorv").find("qorv: a write was not done: the journal"),
            std::string::npos);
}

TEST_F(JournaledWrites, TheCapKeepsTheNewestWholeEntries) {
  // An entry keeps the 1000 bytes it replaced, so 60 writes need over 60000 bytes, and the cap has
  // room for at most 16 entries (16384 / 1000).
  constexpr std::uint64_t CAP = 16 * 1024;
  use_journal(journal_in(dir.file("journal"), CAP));
  write_file_bytes(dir.file("data"), pattern(1000, 1));
  for (int k = 0; k < 60; ++k) {
    ASSERT_TRUE(write_file("data", 0, pattern(1000, static_cast<std::uint8_t>(k)))) << last_error;
    // Summed after each write and not just at the end, so that going over the cap for a while
    // would show too.
    std::uint64_t total = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir.file("journal")))
      if (f.path().extension() == ".qj") total += f.file_size();
    ASSERT_LE(total, CAP) << k;
  }
  const Contents c = journal->read();
  ASSERT_FALSE(c.entries.empty());
  // Dropping old entries does not restart the numbers.
  EXPECT_EQ(c.entries.back().entry.number, 60u);
  EXPECT_GT(c.entries.front().entry.number, 1u);
  EXPECT_GE(c.entries.size(), 10u);  // most of the cap's room holds entries
  // Consecutive numbers show that entries were dropped from the oldest end, with no gap among
  // those kept.
  for (std::size_t k = 1; k < c.entries.size(); ++k)
    EXPECT_EQ(c.entries[k].entry.number, c.entries[k - 1].entry.number + 1);
  // The newest are kept, and undo goes back through them.
  ASSERT_TRUE(undo_entry().ok);
  // The last write had seed 59 and replaced the bytes of seed 58.
  EXPECT_EQ(read_file_bytes(dir.file("data")), pattern(1000, 58));

  // A write whose entry alone (the bytes it replaces) is over the cap is
  // not done.
  write_file_bytes(dir.file("big"), pattern(20000, 1));
  // The 20000 old bytes exceed the 16384 allowed, so dropping older entries could not make room.
  // The write is refused, and the error names the setting that limits it.
  EXPECT_FALSE(write_file("big", 0, pattern(20000, 2)));
  EXPECT_NE(last_error.find("QORV_JOURNAL_MAX"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("big")), pattern(20000, 1));
}

// A write refused before its first byte leaves no entry: the drive is
// opened and checked before the journal records anything.
struct RefusedCase {
  const char* what;
  const char* losetup;  // a loop device over the image with these options; nullptr: the image
  bool held;            // someone holds the device, as a mounted file system does
  bool read_only_bits;
};

class RefusedWrites : public JournaledWrites, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrites, LeaveNoEntry) {
  const RefusedCase& c = GetParam();
  const auto image = pattern(64 * 512, 4);
  write_file_bytes(dir.file("disk.img"), image);
  // Root may open a file for writing whatever its mode bits say, so under root the refusal has to
  // come from looking at the bits.
  if (c.read_only_bits) ::chmod(dir.file("disk.img").c_str(), 0444);
  test_support::LoopDevice loop;
  if (c.losetup != nullptr && !loop.attach(dir.file("disk.img"), c.losetup))
    GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  const std::string target = c.losetup != nullptr ? loop.path() : dir.file("disk.img");
  // The function holds target by reference; target is declared first and so outlives d.
  HostDisks d([&target](int) -> std::optional<std::string> { return target; });
  d.set_journal(journal.get());
  // O_EXCL without O_CREAT on a block device is Linux's exclusive claim, which a mount takes as
  // well. Another such claim fails while this descriptor is open.
  const int holder = c.held ? ::open(target.c_str(), O_RDONLY | O_EXCL) : -1;
  if (c.held) {
    ASSERT_GE(holder, 0);
  }
  const SectorRun run = d.write_sectors(0, 2, 3, pattern(3 * 512, 8));
  if (holder >= 0) ::close(holder);
  // Counted from the start of the run: 0 is its first sector, which is sector 2 of the drive.
  EXPECT_EQ(run.failed_at, 0u) << c.what;
  EXPECT_EQ(run.status.code(), DosError::WRITE_PROTECTED) << c.what << ": " << run.status.reason();
  // Not even a void entry is left, unlike the failures on a full file system below, which come to
  // light at the write itself.
  EXPECT_TRUE(journal->read().entries.empty()) << c.what;
  EXPECT_EQ(journal->torn_count(), 0u);
  EXPECT_EQ(exit_notes(*journal, "qorv"), "");
  // The file call on the device has the same protection.
  HostFiles device_files;
  device_files.set_journal(journal.get());
  // The claim was given up after the sector write, so it is taken again for the file call.
  if (c.losetup != nullptr && c.held) {
    const int again = ::open(target.c_str(), O_RDONLY | O_EXCL);
    EXPECT_EQ(device_files.open(target, FileAccess::READ_WRITE).code(), DosError::WRITE_PROTECTED);
    ::close(again);
  }
  loop.detach();
  EXPECT_EQ(read_file_bytes(dir.file("disk.img")), image);
}

// An empty losetup string asks for a loop device with default options, nullptr for no loop device.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedWrites,
    ::testing::Values(RefusedCase{"an image without write bits", nullptr, false, true},
                      RefusedCase{"a device in use", "", true, false},
                      RefusedCase{"a read-only device", "-r", false, false}),
    [](const auto& info) { return test_support::indexed_name(info.param.what, info.index); });

// A file system with no room left: a write into a hole of a sparse target
// fails before its first byte, after its entry was written; a loop device
// over such a target takes the bytes and fails at its sync.
class FullFileSystem : public JournaledWrites {
 protected:
  void SetUp() override {
    // An override replaces the base's SetUp, so it is called by hand; without it files and disks
    // would have no journal.
    JournaledWrites::SetUp();
    // This folder becomes a mount of its own while the journal's folder lies beside it, so entries
    // can still be recorded when the target's file system is full.
    std::filesystem::create_directory(dir.file("small"));
    if (!mount_.mount(dir.file("small"), "256k"))
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    target_ = dir.file("small/target");
    write_file_bytes(target_, pattern(512, 1));
    // The file becomes 1 MiB long on a 256k file system: the added part is a hole, which takes no
    // room until it is written.
    ASSERT_EQ(::truncate(target_.c_str(), 1 << 20), 0);
    // Fill what is left: the filler's last write fails for want of room.
    const int fd = ::open(dir.file("small/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> block(4096, 0xFF);
    // A short write still counts as progress; the loop ends when not one more byte fits.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  void expect_one_void_entry() {
    const Contents c = journal->read();
    ASSERT_EQ(c.entries.size(), 1u);
    EXPECT_NE(c.entries[0].entry.state & STATE_VOID, 0) << int{c.entries[0].entry.state};
    EXPECT_FALSE(c.entries[0].entry.complete());
  }
  // A member of the derived class is destroyed before the base's dir, which holds the mount point.
  test_support::SmallMount mount_;
  std::string target_;
};

TEST_F(FullFileSystem, ASectorWriteThatPutNothingDownLeavesAVoidEntry) {
  HostDisks d([this](int) -> std::optional<std::string> { return target_; });
  d.set_journal(journal.get());
  // Sector 100 is byte 51200, well inside the hole that follows the first 512 bytes, so the write
  // needs new room and finds none.
  const SectorRun run = d.write_sectors(0, 100, 4, pattern(4 * 512, 3));
  EXPECT_EQ(run.failed_at, 0u);
  EXPECT_EQ(run.status.code(), DosError::WRITE_FAULT) << run.status.reason();
  expect_one_void_entry();
  EXPECT_EQ(read_file_bytes(target_).size(), 1u << 20);
}

TEST_F(FullFileSystem, AFileWriteThatPutNothingDownLeavesAVoidEntry) {
  HostFiles f;
  f.set_journal(journal.get());
  const Result<int> h = f.open(target_, FileAccess::READ_WRITE);
  ASSERT_TRUE(h);
  ASSERT_TRUE(f.seek_set(*h, 300000));
  const FileIo io = f.write(*h, pattern(1000, 2));
  EXPECT_FALSE(io.ok());
  // With no byte moved there is nothing to put back, hence a void entry and not a torn one.
  EXPECT_EQ(io.moved, 0u);
  EXPECT_TRUE(f.close(*h));
  expect_one_void_entry();
}

TEST_F(FullFileSystem, AFailingFinalSyncNamesTheLastSectorAndTheEntryStaysTorn) {
  test_support::LoopDevice loop;
  if (!loop.attach(target_))
    GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  HostDisks d([&loop](int) -> std::optional<std::string> { return loop.path(); });
  d.set_journal(journal.get());
  const SectorRun run = d.write_sectors(0, 200, 128, pattern(128 * 512, 5));
  // The device takes the bytes into its cache, and the sync that fails afterwards does not tell
  // which sector was lost. The run of 128 therefore names its last one, 127, and the entry stays
  // torn, since part of the bytes may have reached the target.
  EXPECT_EQ(run.failed_at, 127u);
  EXPECT_EQ(run.status.code(), DosError::WRITE_FAULT) << run.status.reason();
  EXPECT_EQ(journal->torn_count(), 1u);
}

// Windows on one image: every write is journaled at the image's own byte
// offset, and its undo puts the bytes back there.
TEST_F(JournaledWrites, AWindowsWriteIsJournaledAtTheImagesOwnOffset) {
  const auto image = pattern(32 * 512, 6);
  write_file_bytes(dir.file("a.img"), image);
  // The second function gives the byte where a drive's window starts: 8192, sector 16 of the
  // image, for drive 1.
  HostDisks d([this](int) -> std::optional<std::string> { return dir.file("a.img"); },
              [](int drive) -> std::optional<std::uint64_t> { return drive == 1 ? 8192 : 0; });
  d.set_journal(journal.get());
  ASSERT_TRUE(d.write_sectors(1, 2, 3, pattern(3 * 512, 7)).ok());
  const Contents c = journal->read();
  ASSERT_EQ(c.entries.size(), 1u);
  // Sector 2 of the window is 8192 + 1024 = 9216, sector 18 of the image. The undo below goes by
  // the entry alone, so an entry at the drive's own offset, 1024, would put the old bytes back in
  // the wrong place.
  EXPECT_EQ(c.entries[0].entry.offset, 8192u + 2 * 512);
  EXPECT_EQ(c.entries[0].entry.new_length, 3u * 512);
  EXPECT_NE(read_file_bytes(dir.file("a.img")), image);
  ASSERT_TRUE(undo_entry().ok);
  EXPECT_EQ(read_file_bytes(dir.file("a.img")), image);
}

// The command line, on the journal QORV_JOURNAL names.
class JournalCommand : public JournaledWrites {
 protected:
  void SetUp() override {
    // run_journal_command is handed no journal and finds it through QORV_JOURNAL, so the variable
    // must name the folder this fixture writes to.
    JournaledWrites::SetUp();
    ::setenv("QORV_JOURNAL", dir.file("journal").c_str(), 1);
  }
  // Set to off, not removed, because the variable belongs to the process and other tests may run
  // in it afterwards.
  void TearDown() override { ::setenv("QORV_JOURNAL", "off", 1); }
  std::optional<int> command(std::vector<std::string> args, std::string* out = nullptr,
                             std::string* err = nullptr) {
    // Done before the pointers are taken: inserting moves the strings, and argv points into them.
    args.insert(args.begin(), "qorv");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const auto status = run_journal_command(static_cast<int>(argv.size()), argv.data(), "qorv");
    // Both captures are ended even when the caller wants neither text, as GoogleTest allows one
    // capture of a stream at a time.
    const std::string o = ::testing::internal::GetCapturedStdout();
    const std::string e = ::testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return status;
  }
};

TEST_F(JournalCommand, ListsUndoesAndRefuses) {
  const auto original = pattern(64, 1);
  write_file_bytes(dir.file("data"), original);
  ASSERT_TRUE(write_file("data", 8, {1, 2, 3}));
  std::string out, err;
  EXPECT_EQ(command({"--journal"}, &out), 0);
  EXPECT_NE(out.find("1  "), std::string::npos);
  EXPECT_NE(out.find("offset 8  length 3  complete"), std::string::npos) << out;

  EXPECT_EQ(command({"--undo", "7"}, &out, &err), 1);
  EXPECT_EQ(err, "qorv: no entry 7 in the journal\n");
  // "x" still makes a journal command, only with a bad number, so the status is 1 with a message
  // and not nullopt.
  EXPECT_EQ(command({"--undo", "x"}, &out, &err), 1);
  EXPECT_NE(err.find("--undo takes the number of an entry"), std::string::npos);
  EXPECT_EQ(command({"--undo", "1"}, &out), 0);
  EXPECT_NE(out.find("entry 1 undone: 3 bytes put back at byte 8 of "), std::string::npos) << out;
  EXPECT_NE(out.find("this undo is entry 2"), std::string::npos);
  EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  // An undone entry stays in the journal, so asking again gets a different answer from an unknown
  // number such as 7.
  EXPECT_EQ(command({"--undo", "1"}, &out, &err), 1);
  EXPECT_NE(err.find("entry 1 is undone already"), std::string::npos);

  // Too many arguments, or another option, make no journal command: nullopt leaves them to the
  // caller, while 0 and 1 are exit statuses.
  EXPECT_EQ(command({"--journal", "x"}), std::nullopt);
  EXPECT_EQ(command({"--undo", "1", "2"}), std::nullopt);
  EXPECT_EQ(command({"-b"}), std::nullopt);
}

TEST_F(JournalCommand, AnEmptyOrOffJournalSaysSo) {
  std::string out;
  // Nothing has been written, so the folder does not exist yet; that counts as an empty journal
  // and not as an error.
  EXPECT_EQ(command({"--journal"}, &out), 0);
  EXPECT_EQ(out, "The journal of writes (" + dir.file("journal") + ") is empty.\n");
  ::setenv("QORV_JOURNAL", "off", 1);
  EXPECT_EQ(command({"--journal"}, &out), 0);
  EXPECT_EQ(out, "The journal of writes is off (QORV_JOURNAL=off).\n");
}

}  // namespace
}  // namespace platform::journal
