// What the journal trusts and how it stands damage: links are never
// followed, a folder or file another user can write is refused with the
// reason, a damaged entry hides none after it, numbers are never handed
// out twice, another program's write in progress is not torn, and a write
// is not refused for want of the room made ahead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/journal/fnv_hash.hpp"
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

// Journals a write of bytes at offset of path and does it; false, with the
// journal's failure, when the journal refused it.
bool journaled_write(Journal& journal, const std::string& path, std::uint64_t offset,
                     const std::vector<std::uint8_t>& bytes, bool finish = true) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  Pending pending;
  const bool begun = journal.begin(fd, path, offset, bytes, pending).ok();
  if (begun) {
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    if (finish) journal.complete(pending);
  }
  ::close(fd);
  return begun;
}

class JournalTrust : public ::testing::Test {
 protected:
  void SetUp() override { write_file_bytes(data(), counting_bytes(64)); }
  std::string data() const { return dir.file("data"); }
  std::string folder() const { return dir.file("journal"); }
  std::string in_folder(const std::string& name) const { return folder() + "/" + name; }
  std::unique_ptr<Journal> fresh_journal() const { return journal_in(folder()); }

  TempDir dir;
  std::unique_ptr<Journal> journal = journal_in(folder());
};

// A link planted by each of the journal's names: its target stays as it
// was, and the journal refuses or goes around it.
TEST_F(JournalTrust, APlantedLinkIsNeverFollowed) {
  for (const std::string name : {"00000002.qj.new", "00000001.qj", "lock"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(folder());
    ASSERT_EQ(::mkdir(folder().c_str(), 0700), 0);
    const std::string victim = dir.file("victim");
    write_file_bytes(victim, counting_bytes(300));
    ASSERT_EQ(::symlink(victim.c_str(), in_folder(name).c_str()), 0);
    // With a tiny cap every write starts a new segment, the .new among them.
    const auto j = journal_in(folder(), 600);
    const bool first = journaled_write(*j, data(), 0, {1, 2, 3});
    const bool second = journaled_write(*j, data(), 8, {4, 5});
    EXPECT_EQ(read_file_bytes(victim), counting_bytes(300));
    if (name == "lock" || name == "00000001.qj") {
      EXPECT_FALSE(first && second);
      EXPECT_NE(j->failure().find(name + " is a symbolic link"), std::string::npos) << j->failure();
      if (name != "lock") {
        EXPECT_NE(j->read().problem.find(name + " is a symbolic link"), std::string::npos);
      }
    } else {
      EXPECT_TRUE(first && second) << j->failure();
      EXPECT_EQ(j->read().entries.size(), 2u);
      struct stat st {};
      ASSERT_EQ(::lstat(in_folder("00000002.qj").c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
    }
  }
}

TEST_F(JournalTrust, AFolderOrSegmentOthersCanWriteIsRefusedWithTheReason) {
  ASSERT_TRUE(journaled_write(*journal, data(), 0, {1}));
  ASSERT_EQ(::chmod(in_folder("00000001.qj").c_str(), 0666), 0);
  auto j = fresh_journal();
  EXPECT_FALSE(journaled_write(*j, data(), 0, {2}));
  EXPECT_NE(j->failure().find("00000001.qj can be written by other users"), std::string::npos)
      << j->failure();
  EXPECT_NE(j->read().problem.find("00000001.qj can be written by other users"), std::string::npos);
  ASSERT_EQ(::chmod(in_folder("00000001.qj").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
  j = fresh_journal();
  EXPECT_FALSE(journaled_write(*j, data(), 0, {3}));
  EXPECT_NE(j->failure().find("the folder can be written by other users"), std::string::npos)
      << j->failure();
  EXPECT_EQ(read_file_bytes(data())[0], 1);
}

TEST_F(JournalTrust, AnExplicitFolderNotTheUsersIsRefusedNamingTheVariable) {
  ASSERT_EQ(::mkdir(folder().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
  ::setenv("QORV_JOURNAL", folder().c_str(), 1);
  Journal j(settings_from_environment(), "test");
  ::setenv("QORV_JOURNAL", "off", 1);
  EXPECT_FALSE(journaled_write(j, data(), 0, {1}));
  EXPECT_EQ(j.failure(), "QORV_JOURNAL=" + folder() + ": the folder can be written by other users");
}

TEST(JournalSettingsTrust, ARelativeFolderIsMadeAbsolute) {
  ::setenv("QORV_JOURNAL", "some/journal", 1);
  const Settings s = settings_from_environment();
  ::setenv("QORV_JOURNAL", "off", 1);
  EXPECT_EQ(s.folder, std::filesystem::current_path().string() + "/some/journal");
  EXPECT_EQ(s.named_by, "QORV_JOURNAL");
}

// A second user, made for the test and removed on every way out.
class OtherUser {
 public:
  OtherUser() {
    if (::geteuid() != 0 || std::system("command -v useradd >/dev/null 2>&1") != 0) return;
    std::random_device random;
    name_ = "qorvt" + std::to_string(random() % 1000000);
    if (std::system(("useradd -M -N -s /bin/false " + name_ + " 2>/dev/null").c_str()) != 0) {
      name_.clear();
      return;
    }
    const passwd* p = ::getpwnam(name_.c_str());
    if (p != nullptr) uid_ = p->pw_uid;
  }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
  ~OtherUser() {
    if (!name_.empty()) [[maybe_unused]]
      const int r = std::system(("userdel " + name_).c_str());
  }
  bool made() const { return !name_.empty() && uid_ != 0; }
  uid_t uid() const { return uid_; }

 private:
  std::string name_;
  uid_t uid_ = 0;
};

constexpr auto KEEP_GROUP = static_cast<gid_t>(-1);

TEST_F(JournalTrust, FilesOfAnotherUserAreRefused) {
  const OtherUser other;
  if (!other.made()) GTEST_SKIP() << "needs root and useradd to make a second user";
  ASSERT_TRUE(journaled_write(*journal, data(), 0, {1}));
  // A forged segment of the other user's, and then the lock, and the folder.
  for (const std::string name : {"00000002.qj", "lock", ""}) {
    SCOPED_TRACE(name.empty() ? "the folder" : name);
    if (name == "00000002.qj")
      std::filesystem::copy_file(in_folder("00000001.qj"), in_folder(name));
    const std::string path = name.empty() ? folder() : in_folder(name);
    ASSERT_EQ(::chown(path.c_str(), other.uid(), KEEP_GROUP), 0);
    const auto j = fresh_journal();
    EXPECT_FALSE(journaled_write(*j, data(), 0, {2}));
    const std::string what = name.empty() ? "the folder" : name;
    EXPECT_NE(j->failure().find(what + " belongs to another user"), std::string::npos)
        << j->failure();
    if (name != "lock") {
      EXPECT_NE(j->read().problem.find(what + " belongs to another user"), std::string::npos);
    }
    if (name == "00000002.qj") {
      ASSERT_EQ(::unlink(path.c_str()), 0);
    } else if (!name.empty()) {
      ASSERT_EQ(::chown(path.c_str(), ::geteuid(), KEEP_GROUP), 0);
    }
  }
  EXPECT_EQ(read_file_bytes(data())[0], 1);
}

// One flipped bit in the length of entry 2 of 5: entries 1 and 3 to 5 stay
// listed, the damage is told, and the next write neither cuts them off nor
// takes a number again.
TEST_F(JournalTrust, ADamagedEntryHidesNoneAfterIt) {
  for (std::uint64_t k = 0; k < 5; ++k)
    ASSERT_TRUE(journaled_write(*journal, data(), k * 4, {static_cast<std::uint8_t>(k), 7}));
  const Contents before = journal->read();
  ASSERT_EQ(before.entries.size(), 5u);
  auto bytes = read_file_bytes(in_folder("00000001.qj"));
  bytes[before.entries[1].at + 5] ^= 0x01;  // the length's second byte
  write_file_bytes(in_folder("00000001.qj"), bytes);
  const auto listed = [](const Contents& c) {
    std::vector<std::uint64_t> numbers;
    for (const Located& l : c.entries) numbers.push_back(l.entry.number);
    return numbers;
  };
  auto j = fresh_journal();
  Contents c = j->read();
  EXPECT_EQ(listed(c), (std::vector<std::uint64_t>{1, 3, 4, 5}));
  EXPECT_EQ(c.damaged, 1u);
  EXPECT_EQ(c.damaged_bytes, before.entries[2].at - before.entries[1].at);
  EXPECT_EQ(c.truncated, 0u);
  ASSERT_TRUE(journaled_write(*j, data(), 40, {9}));
  EXPECT_EQ(listed(fresh_journal()->read()), (std::vector<std::uint64_t>{1, 3, 4, 5, 6}));
  // The newest entry damaged and cut off: its number is still not reused.
  bytes = read_file_bytes(in_folder("00000001.qj"));
  c = fresh_journal()->read();
  bytes[c.entries.back().at + 60] ^= 0x10;
  write_file_bytes(in_folder("00000001.qj"), bytes);
  j = fresh_journal();
  ASSERT_TRUE(journaled_write(*j, data(), 44, {9}));
  EXPECT_EQ(listed(j->read()), (std::vector<std::uint64_t>{1, 3, 4, 5, 7}));
}

TEST_F(JournalTrust, AFormatOneSegmentIsReadAndNotAppendedTo) {
  ASSERT_TRUE(journaled_write(*journal, data(), 0, {1}));
  // The entry as format 1 wrote it: no identity after the fixed part.
  const Located l = journal->read().entries.at(0);
  Entry e = l.entry;
  e.target.identity = {};
  auto v2 = encode_entry(e);
  std::vector<std::uint8_t> v1(v2.begin(), v2.begin() + ENTRY_HEADER_BYTES_1);
  v1.insert(v1.end(), v2.begin() + ENTRY_HEADER_BYTES, v2.end());
  v1[4] = static_cast<std::uint8_t>(v1.size());
  v1[5] = static_cast<std::uint8_t>(v1.size() >> 8);
  const auto sum = hash_bytes(std::span(v1).subspan(24));
  for (std::size_t i = 0; i < 8; ++i) v1[16 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  auto segment = encode_segment_header();
  segment[8] = 1;
  segment.insert(segment.end(), v1.begin(), v1.end());
  write_file_bytes(in_folder("00000001.qj"), segment);
  auto j = fresh_journal();
  ASSERT_EQ(j->read().entries.size(), 1u);
  EXPECT_FALSE(j->read().entries[0].entry.target.identity.known);
  ASSERT_TRUE(journaled_write(*j, data(), 4, {2}));
  EXPECT_EQ(read_file_bytes(in_folder("00000001.qj")), segment);
  const Contents c = j->read();
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[1].entry.number, 2u);
  EXPECT_EQ(c.entries[1].segment, in_folder("00000002.qj"));
}

// A write in progress in another program (stopped between its entry and
// its mark) is not torn; once that program is killed, it is.
TEST_F(JournalTrust, AnotherProgramsWriteInProgressIsNotTorn) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    const auto j = journal_in(folder());
    const bool begun = journaled_write(*j, data(), 0, {5, 5}, false);
    const char byte = begun ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(byte, 1);
  const Contents c = journal->read();
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_TRUE(c.entries[0].in_progress);
  EXPECT_TRUE(journal->in_progress(c.entries[0]));
  EXPECT_EQ(journal->torn_count(), 0u);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_EQ(journal->torn_count(), 1u);
  EXPECT_FALSE(journal->read().entries[0].in_progress);
}

TEST_F(JournalTrust, AVoidEntryIsNotTorn) {
  const int fd = ::open(data().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  Pending pending;
  const std::vector<std::uint8_t> bytes{1, 2};
  ASSERT_TRUE(journal->begin(fd, data(), 0, bytes, pending));
  ::close(fd);
  journal->void_entry(pending);
  EXPECT_EQ(journal->torn_count(), 0u);
  EXPECT_EQ(fresh_journal()->torn_count(), 0u);
  EXPECT_NE(journal->read().entries.at(0).entry.state & STATE_VOID, 0);
}

// A tmpfs of 1100 KiB holds the journal, filled but for a few pages: a
// 16-byte write goes through (the room made ahead shrinks), a 64 KiB one is
// refused and leaves no entry and no .new file.
TEST_F(JournalTrust, AFullFileSystemRefusesOnlyWhatDoesNotFit) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  const std::string mounted = dir.file("small");
  ASSERT_EQ(::mkdir(mounted.c_str(), 0700), 0);
  if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1100k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mounted};
  {
    const int fill = ::open((mounted + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fill, 0);
    const std::vector<std::uint8_t> block(4096, 1);
    while (::write(fill, block.data(), block.size()) == 4096) {
    }
    ASSERT_EQ(::ftruncate(fill, ::lseek(fill, 0, SEEK_CUR) - 16 * 4096), 0);
    ::close(fill);
  }
  const std::string folder = mounted + "/journal";
  const auto j = journal_in(folder);
  write_file_bytes(data(), counting_bytes(70000));
  const auto before = read_file_bytes(data());
  ASSERT_TRUE(journaled_write(*j, data(), 0, counting_bytes(16))) << j->failure();
  EXPECT_FALSE(journaled_write(*j, data(), 100, std::vector<std::uint8_t>(65536, 3)));
  EXPECT_NE(j->failure().find("No space left"), std::string::npos) << j->failure();
  const Contents c = j->read();
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_TRUE(c.entries[0].entry.complete());
  EXPECT_EQ(j->torn_count(), 0u);
  for (const auto& f : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(f.path().string().ends_with(".new")) << f.path();
}

}  // namespace
}  // namespace platform::journal
