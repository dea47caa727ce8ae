// The journal's files: entries read back as written, damage and truncation
// detected, foreign files refused; its settings from the environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/files.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_command.hpp"
#include "platform/journal/journal_entry.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform::journal {
namespace {

using test_support::counting_bytes;
using test_support::journal_in;
using test_support::read_file_bytes;
using test_support::TempDir;
using test_support::write_file_bytes;

// The offset, 5 << 32, does not fit in 32 bits, so a field cut to that width would show in the
// round trip. The old bytes number five against a new length of nine, and take in both 0 and 255.
Entry sample() {
  Entry e;
  e.state = STATE_COMPLETE;
  e.number = 42;
  e.time = 1700000000;
  e.undoes = 7;
  e.offset = 5ULL << 32;
  e.range = 9;
  e.old_size = 123456789012ULL;
  e.new_length = 9;
  e.new_hash = 0x0123456789abcdefULL;
  e.program = "qorv3";
  e.target = {TargetKind::DEVICE, "/dev/sdz", 8, 16, {}};
  e.old_bytes = {1, 2, 3, 0, 255};
  return e;
}

// Flips the top bit of one byte at a time for each length from 0 to 20, so lengths that are no
// multiple of eight are covered too.
TEST(JournalHash, EveryChangedByteChangesIt) {
  for (std::size_t n = 0; n <= 20; ++n) {
    const auto bytes = counting_bytes(n);
    const std::uint64_t h = hash_bytes(bytes);
    for (std::size_t k = 0; k < n; ++k) {
      auto changed = bytes;
      changed[k] ^= 0x80;
      EXPECT_NE(hash_bytes(changed), h) << n << " bytes, byte " << k;
    }
    if (n > 0) {
      // Dropping the last byte has to change the hash as well; at n = 1 this compares with the
      // hash of no bytes.
      EXPECT_NE(hash_bytes(std::span(bytes).first(n - 1)), h) << n;
    }
  }
}

TEST(JournalEntry, ReadsBackAsWritten) {
  const Entry e = sample();
  const auto bytes = encode_entry(e);
  const auto back = decode_entry(bytes);
  ASSERT_TRUE(back);
  // Encoding the decoded entry again compares the encoded fields at once. A value lost in encoding
  // would pass this check, since both encodings would lack it, hence the direct comparisons with e
  // below.
  EXPECT_EQ(encode_entry(*back), bytes);
  EXPECT_EQ(back->target.path, "/dev/sdz");
  EXPECT_EQ(back->old_bytes, e.old_bytes);
  EXPECT_EQ(back->offset, e.offset);
}

// The state word has to stay outside the checksum: its eight bytes can then change after the entry
// is written, and the entry still decodes. A flip in any other byte must make decoding fail.
TEST(JournalEntry, AnyChangedByteOutsideTheStateWordIsDetected) {
  const auto bytes = encode_entry(sample());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    auto changed = bytes;
    changed[k] ^= 0x40;
    const bool state_word = k >= STATE_OFFSET && k < STATE_OFFSET + 8;
    EXPECT_EQ(decode_entry(changed).has_value(), state_word) << "byte " << k;
  }
  EXPECT_FALSE(decode_entry(std::span(bytes).first(bytes.size() - 1)));
}

TEST(JournalEntry, SegmentHeaderOfAnotherFormatIsRefused) {
  auto header = encode_segment_header();
  EXPECT_EQ(check_segment_header(header), "");
  auto other_version = header;
  std::uint32_t version = 0;
  EXPECT_EQ(check_segment_header(header, &version), "");
  EXPECT_EQ(version, FORMAT_VERSION);
  // Byte 8 is the low byte of the version number. Version 1 is still accepted and reported to the
  // caller, while 3 is refused with a message; an empty string means accepted.
  other_version[8] = 1;
  EXPECT_EQ(check_segment_header(other_version, &version), "");
  EXPECT_EQ(version, 1u);
  other_version[8] = 3;
  EXPECT_EQ(check_segment_header(other_version),
            "journal format version 3, this program reads versions 1 to 2");
  auto other_magic = header;
  other_magic[0] = 'X';
  EXPECT_EQ(check_segment_header(other_magic), "not a journal file of this program");
  // Ten bytes still begin with the right magic but end inside the header, which must be refused
  // rather than read past.
  EXPECT_EQ(check_segment_header(std::span(header).first(10)),
            "not a journal file of this program");
}

TEST(JournalSettings, SizesWithSuffixes) {
  // A suffix is a power of 1024 in either case and needs digits before it. The last two cases
  // overflow: twenty nines exceed 64 bits by themselves, and 17179869184G is 2^34 * 2^30 = 2^64,
  // one more than fits.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"4096", 4096},
      {"64K", 64ULL << 10},
      {"256M", 256ULL << 20},
      {"2g", 2ULL << 30},
      {"", {}},
      {"M", {}},
      {"12X", {}},
      {"-5", {}},
      {"1.5M", {}},
      {"99999999999999999999", {}},
      {"17179869184G", {}},
  };
  for (const auto& [text, size] : cases) EXPECT_EQ(parse_size(text), size) << text;
}

// The first four fields are the variables to set, the rest what the settings must then hold;
// problem tells only whether a message is expected, not which.
struct EnvCase {
  const char* journal;  // nullptr: unset
  const char* state_home;
  const char* home;
  const char* max;
  bool on;
  const char* folder;
  std::uint64_t cap;
  bool problem;
};

TEST(JournalSettings, FromTheEnvironment) {
  // An empty QORV_JOURNAL counts as unset, and a relative XDG_STATE_HOME is passed over for HOME.
  // With no folder to be found the journal stays on with a problem, not silently off. An
  // unreadable maximum keeps the folder and the default cap, but is reported.
  const EnvCase cases[] = {
      {"off", "/s", "/h", nullptr, false, "", DEFAULT_CAP, false},
      {"/j", "/s", "/h", "1M", true, "/j", 1ULL << 20, false},
      {nullptr, "/s", "/h", nullptr, true, "/s/qorv/journal", DEFAULT_CAP, false},
      {"", "relative", "/h", nullptr, true, "/h/.local/state/qorv/journal", DEFAULT_CAP, false},
      {nullptr, nullptr, nullptr, nullptr, true, "", DEFAULT_CAP, true},
      {"/j", nullptr, nullptr, "lots", true, "/j", DEFAULT_CAP, true},
  };
  // Copied before the loop changes HOME, because a pointer from getenv may not survive setenv.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const auto set = [](const char* name, const char* v) {
    if (v == nullptr)
      ::unsetenv(name);
    else
      ::setenv(name, v, 1);
  };
  for (const EnvCase& c : cases) {
    set("QORV_JOURNAL", c.journal);
    set("XDG_STATE_HOME", c.state_home);
    set("HOME", c.home);
    set("QORV_JOURNAL_MAX", c.max);
    const Settings s = settings_from_environment();
    const std::string name = c.journal ? c.journal : "(unset)";
    EXPECT_EQ(s.on, c.on) << name;
    EXPECT_EQ(s.folder, c.folder) << name;
    EXPECT_EQ(s.cap, c.cap) << name;
    EXPECT_EQ(!s.problem.empty(), c.problem) << name;
  }
  ::unsetenv("QORV_JOURNAL_MAX");
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("QORV_JOURNAL", "off", 1);
}

// Writes reach the journal through HostFiles, as in the program itself. The member order matters:
// dir comes first because the other two are built from its path, and files comes last so that it
// is destroyed before the journal it points to.
class JournalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file_bytes(dir.file("data"), counting_bytes(64));
    files.set_journal(journal.get());
  }
  // Writes bytes at offset of the data file through the host files.
  void write_data(std::int64_t offset, std::vector<std::uint8_t> bytes) {
    // A failed ASSERT in this helper ends only the helper; the test that called it runs on,
    // already marked as failed.
    const Result<int> h = files.open("data", FileAccess::READ_WRITE);
    ASSERT_TRUE(h);
    const Result<std::int64_t> at = files.seek_set(*h, offset);
    ASSERT_TRUE(at && *at == offset);
    const FileIo io = files.write(*h, bytes);
    ASSERT_TRUE(io.ok()) << io.status.reason();
    ASSERT_TRUE(files.close(*h));
  }
  std::string segment() const { return folder() + "/00000001.qj"; }
  std::string folder() const { return dir.file("journal"); }

  TempDir dir;
  std::unique_ptr<Journal> journal = journal_in(dir.file("journal"));
  HostFiles files{dir.path().string()};
};

TEST_F(JournalFiles, FolderAndFilesAreTheUsersAlone) {
  write_data(3, {9, 9});
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(segment()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JournalFiles, ATruncatedLastEntryIsIgnoredAndReported) {
  write_data(0, {1, 2, 3});
  write_data(10, {4, 5, 6});
  const Located second = journal->read().entries.at(1);
  // The entry's place plus its encoded length gives the end of its bytes, which may lie before the
  // end of the file.
  const auto end = static_cast<long>(second.at + encode_entry(second.entry).size());
  const auto bytes = read_file_bytes(segment());
  // Cut off inside the second entry, with and without the zeros after it.
  for (const long cut : {1L, 60L, 140L}) {
    auto damaged = bytes;
    // Zeros from the cut to the end of the file keep its length, as when room was made ahead but
    // the entry only partly written. The second variant below shortens the file instead.
    std::fill(damaged.begin() + end - cut, damaged.end(), 0);
    write_file_bytes(segment(), damaged);
    ASSERT_EQ(journal->read().entries.size(), 1u) << cut;
    write_file_bytes(segment(), std::vector(bytes.begin(), bytes.begin() + end - cut));
    const Contents c = journal->read();
    ASSERT_EQ(c.entries.size(), 1u) << cut;
    EXPECT_EQ(c.entries[0].entry.offset, 0u);
    EXPECT_GT(c.truncated, 0u);
    EXPECT_NE(listing(c).find("a truncated last entry ("), std::string::npos);
    // A cut-off entry is not a torn one: torn counts whole entries whose write was never marked
    // complete.
    EXPECT_EQ(journal->torn_count(), 0u);
  }
  // The next write goes after the last whole entry; the cut-off entry's
  // number is not handed out again.
  write_data(20, {7});
  // The file still had the loop's last cut, 140 bytes off the second entry, when this write was
  // made. The remains no longer count as truncated once the new entry is in place.
  const Contents c = journal->read();
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[1].entry.number, 3u);
  EXPECT_EQ(c.truncated, 0u);
}

TEST_F(JournalFiles, AJournalOfAnotherFormatIsRefusedAndNotWritten) {
  write_data(0, {1});
  auto bytes = read_file_bytes(segment());
  bytes[8] = 9;  // another format version
  write_file_bytes(segment(), bytes);
  EXPECT_NE(journal->read().problem.find("format version 9"), std::string::npos);
  // Opening still succeeds; it is the write that fails, carrying the journal's reason, because a
  // write that cannot be journaled must not reach the file. Byte 0 therefore keeps the 1 from the
  // first write.
  const Result<int> h = files.open("data", FileAccess::READ_WRITE);
  ASSERT_TRUE(h);
  const std::vector<std::uint8_t> b{0xAA};
  const FileIo io = files.write(*h, b);
  ASSERT_FALSE(io.ok());
  EXPECT_NE(io.status.reason().find("format version 9"), std::string::npos);
  EXPECT_TRUE(files.close(*h));
  EXPECT_EQ(read_file_bytes(dir.file("data"))[0], 1);
}

TEST_F(JournalFiles, ListingIsNewestFirstWithEachWritesPlaceAndState) {
  write_data(5, {1, 2});
  // Runs from 60 to 66, past the end of the 64-byte file; the listing must give the six bytes
  // written, not the four that were there before.
  write_data(60, {1, 2, 3, 4, 5, 6});
  const std::string text = listing(journal->read());
  // The line break before the 1 ties the match to the start of a later line, so digits within a
  // path or an offset are not taken for the entry's number.
  const auto second = text.find("2  "), first = text.find("\n1  ");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(second, first);
  // The listing shows the path with links resolved, so the expected one is resolved too, in case
  // the temporary folder lies behind a link.
  const std::string data = std::filesystem::canonical(dir.file("data")).string();
  EXPECT_NE(text.find("test  " + data + "  offset 60  length 6  complete\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("test  " + data + "  offset 5  length 2  complete\n"), std::string::npos);
}

}  // namespace
}  // namespace platform::journal
