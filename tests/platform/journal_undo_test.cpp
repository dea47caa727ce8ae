// What an entry's target is and how an undo reaches it: identities of files
// and loop devices, normal paths only, no link followed; torn undos settled
// by what the target holds; redo; entry numbers on the command line.
#include "platform/journal/journal_undo.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/host/unique_fd.hpp"
#include "platform/journal/fnv_hash.hpp"
#include "platform/journal/journal_command.hpp"
#include "platform/journal/journal_target.hpp"
#include "tests/support/journal_folder.hpp"
#include "tests/support/journal_identity.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform::journal {
namespace {

using test_support::journal_in;
using test_support::read_file_bytes;
using test_support::TempDir;
using test_support::write_file_bytes;

using Bytes = std::vector<std::uint8_t>;

// Byte k is seed + 7k modulo 256, so filled(10, 1) starts 1, 8, 15. As 7 is odd, no value repeats
// within 256 bytes, and two different seeds differ at each position, so a lost byte or one left
// from another fill shows in a comparison.
Bytes filled(std::size_t n, std::uint8_t seed) {
  Bytes v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<std::uint8_t>(seed + k * 7);
  return v;
}

// A ".." at the root stays at the root, and a relative path gains a leading slash, so "a/b" comes
// out as "/a/b".
TEST(NormalPath, DropsDotsAndEmptyComponents) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b", "/a/b"},   {"/a//b", "/a/b"}, {"/a/./b", "/a/b"}, {"/x/sub/../file", "/x/file"},
      {"/../a", "/a"},    {"/a/b/", "/a/b"}, {"/", "/"},         {"a/b", "/a/b"},
      {"/a/b/../..", "/"}};
  for (const auto& [path, normal] : cases) EXPECT_EQ(normal_path(path), normal) << path;
  // "rel/file" is refused although normal_path would make an absolute path of it, so the check has
  // to see a path as it was given, before any rewriting.
  for (const char* path : {"/x/sub/../file", "/a//b", "/a/./b", "rel/file", "", "/a/"})
    EXPECT_FALSE(is_normal_absolute(path)) << path;
  // A name that merely begins with dots, such as "..d", is an ordinary component.
  for (const char* path : {"/", "/a", "/dev/loop0", "/a/b.c/..d"})
    EXPECT_TRUE(is_normal_absolute(path)) << path;
}

// A journal in a test folder, with writes and torn writes made directly.
class UndoTarget : public ::testing::Test {
 protected:
  // Records bytes at offset of file `name`, and writes `written` of them.
  Pending begin(const std::string& name, std::uint64_t offset, const Bytes& bytes,
                std::size_t written, std::uint64_t undoes = 0, std::uint64_t range = 0) {
    UniqueFd fd(::open(dir.file(name).c_str(), O_RDWR));
    EXPECT_TRUE(fd.valid());
    Pending p;
    // The entry goes in before the bytes do: begin is handed only the new bytes, so the old ones
    // must still be in the file for it to read. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(journal->begin(fd.get(), dir.file(name), offset, bytes, p, range, undoes));
    // With written below bytes.size() the file is left as a killed program leaves it: 20 bytes at
    // offset 10 with written 5 change bytes 10 to 14 and leave 15 to 29 old. Zero changes nothing.
    EXPECT_EQ(::pwrite(fd.get(), bytes.data(), written, static_cast<off_t>(offset)),
              static_cast<ssize_t>(written));
    // Dropping the returned Pending without complete or void_entry leaves the entry torn, which
    // the tests of torn writes rely on.
    return p;
  }
  void write(const std::string& name, std::uint64_t offset, const Bytes& bytes) {
    journal->complete(begin(name, offset, bytes, bytes.size()));
  }
  bool identity_kept() { return test_support::identity_kept(journal->read()); }

  // Comes before journal, whose initializer asks it for a path; members are set up in the order of
  // their declaration.
  TempDir dir;
  std::unique_ptr<Journal> journal = journal_in(dir.file("journal"));
};

TEST_F(UndoTarget, AFileIsKnownByItsDeviceAndInodeAndItsNormalPath) {
  // The folder exists so that the roundabout path below also resolves for the system, not just as
  // text.
  std::filesystem::create_directory(dir.file("sub"));
  write_file_bytes(dir.file("data"), filled(10, 1));
  UniqueFd fd(::open(dir.file("data").c_str(), O_RDONLY));
  struct stat st {};
  ASSERT_EQ(::fstat(fd.get(), &st), 0);
  const auto t = describe_target(fd.get(), dir.path().string() + "/./sub/..//data");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->path, std::filesystem::canonical(dir.file("data")).string());
  EXPECT_TRUE(t->identity.known);
  EXPECT_EQ(t->identity.device, st.st_dev);
  EXPECT_EQ(t->identity.inode, st.st_ino);
  // An empty answer means the descriptor is still the entry's target; otherwise the answer is the
  // sentence to report.
  EXPECT_EQ(not_the_target(*t, fd.get()), "");

  // Another file renamed over it, holding the same bytes.
  write_file_bytes(dir.file("other"), filled(10, 1));
  // The other file was created while data still existed, so the two have different inodes, and the
  // rename brings the new inode under the old name. Path, size and bytes all match, which leaves
  // the identity to tell them apart.
  std::filesystem::rename(dir.file("other"), dir.file("data"));
  UniqueFd now(::open(dir.file("data").c_str(), O_RDONLY));
  EXPECT_EQ(
      not_the_target(*t, now.get()),
      t->path + " is no longer the file the entry wrote to (another file stands at its path)");
  Target device = *t;
  device.kind = TargetKind::DEVICE;
  EXPECT_NE(not_the_target(device, now.get()).find("is no longer the device"), std::string::npos);
}

TEST_F(UndoTarget, ALinkWhereTheFileWasIsNeverFollowed) {
  write_file_bytes(dir.file("data"), filled(100, 1));
  write_file_bytes(dir.file("torn"), filled(100, 2));
  // This is entry 1, complete; the torn write that follows is entry 2.
  write("data", 10, filled(20, 9));
  begin("torn", 10, filled(20, 8), 5);  // a torn write
  // Each replaced by a link to a file that holds the very bytes its entry
  // left, so that only the link tells them apart.
  for (const char* name : {"data", "torn"}) {
    const std::string other = dir.file(std::string(name) + ".other");
    // A rename keeps the inode, so even a recorded identity would match if the link were followed.
    std::filesystem::rename(dir.file(name), other);
    std::filesystem::create_symlink(other, dir.file(name));
  }
  const Bytes data = read_file_bytes(dir.file("data.other"));
  const Bytes torn = read_file_bytes(dir.file("torn.other"));
  for (const std::uint64_t n : {std::uint64_t{1}, std::uint64_t{2}}) {
    const UndoResult r = undo(*journal, n);
    EXPECT_FALSE(r.ok) << n;
    // Entry 2 is torn, and a torn entry without a recorded identity is refused for that reason, so
    // its report need not mention the link.
    const bool plain_refusal = n == 2 && !identity_kept();
    if (!plain_refusal) {
      EXPECT_NE(r.report.find("is now a symbolic link, which is not followed"), std::string::npos)
          << r.report;
    }
  }
  EXPECT_EQ(read_file_bytes(dir.file("data.other")), data);
  EXPECT_EQ(read_file_bytes(dir.file("torn.other")), torn);

  // A folder on the way that became a link.
  std::filesystem::create_directory(dir.file("real"));
  write_file_bytes(dir.file("real/f"), filled(30, 3));
  write("real/f", 0, filled(5, 4));
  // Here the last component is still a plain file and a folder above it is the link. O_NOFOLLOW on
  // the whole path would not catch this, as it concerns the last component alone.
  std::filesystem::rename(dir.file("real"), dir.file("moved"));
  std::filesystem::create_symlink(dir.file("moved"), dir.file("real"));
  const Bytes moved = read_file_bytes(dir.file("moved/f"));
  // The two refused undos above recorded nothing, so the write to real/f is entry 3.
  const UndoResult r = undo(*journal, 3);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.report.find("now leads through a symbolic link"), std::string::npos) << r.report;
  EXPECT_EQ(read_file_bytes(dir.file("moved/f")), moved);
}

// Writes a journal of one segment holding the entries, as a program
// other than this one might have left it.
void craft_journal(const std::string& folder, const std::vector<Entry>& entries) {
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  // A segment is its header followed by the encoded entries, with nothing between them.
  Bytes bytes = encode_segment_header();
  for (const Entry& e : entries) {
    const Bytes one = encode_entry(e);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  write_file_bytes(folder + "/00000001.qj", bytes);
  ::chmod((folder + "/00000001.qj").c_str(), 0600);
}

TEST_F(UndoTarget, APathThatIsNotNormalAndAbsoluteIsRefused) {
  std::filesystem::create_directory(dir.file("sub"));
  const Bytes now = filled(16, 5);
  write_file_bytes(dir.file("file"), now);
  std::vector<Entry> entries;
  // Resolved first, so that what is added below is the one thing wrong with the first three paths.
  const std::string base = std::filesystem::canonical(dir.path()).string();
  for (const std::string& path :
       {base + "/sub/../file", base + "/./file", base + "//file", std::string("file")}) {
    Entry e;
    e.state = STATE_COMPLETE;
    e.number = entries.size() + 1;
    e.new_length = now.size();
    e.new_hash = hash_bytes(now);  // the file holds what the entry wrote
    e.range = now.size();
    e.old_size = now.size();
    // The old bytes differ from what the file holds (seed 6 against 5), so an undo that went ahead
    // would change the file and fail the last check. Length, hash and size all match the file,
    // which leaves the path as the ground for refusal.
    e.old_bytes = filled(16, 6);
    e.program = "test";
    e.target.path = path;
    entries.push_back(e);
  }
  craft_journal(dir.file("journal"), entries);
  // Makes sure the reader accepted the crafted segment; otherwise the undos below could fail
  // merely because the entries are not there.
  ASSERT_EQ(journal->read().entries.size(), entries.size());
  for (const Entry& e : entries) {
    const UndoResult r = undo(*journal, e.number);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.report, "entry " + std::to_string(e.number) + " not undone: the entry names \"" +
                            e.target.path + "\", which is not a normal absolute path");
  }
  EXPECT_EQ(read_file_bytes(dir.file("file")), now);
}

TEST_F(UndoTarget, AVoidEntryIsNotDoneAndNeverUndone) {
  write_file_bytes(dir.file("data"), filled(50, 1));
  // The entry is begun with no byte written and then voided: it keeps its place and number in the
  // journal but counts as not done.
  journal->void_entry(begin("data", 0, filled(8, 2), 0));
  const Contents c = journal->read();
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_NE(listing(c).find("length 8  not done\n"), std::string::npos) << listing(c);
  EXPECT_EQ(undo(*journal, 1).report,
            "entry 1 was never done (its write was refused before any byte of it reached the "
            "target): there is nothing to undo");
  // Without a number, undo takes the newest write still in force, and it passes over a void entry.
  EXPECT_EQ(undo(*journal, std::nullopt).report, "the journal holds no write that is not undone");
  EXPECT_EQ(read_file_bytes(dir.file("data")), filled(50, 1));
}

// An undo of a write, killed after its entry and part of its bytes.
struct TornUndo {
  // Becomes the test's name, so it is made of letters, digits and underscores, which is what
  // GoogleTest accepts.
  const char* what;
  std::size_t size, offset, length;  // the file, and the write it undoes
  std::size_t put_back;              // bytes of the undo that reached the file
  bool cut;                          // the file was cut back to its old size
  bool changed;                      // a byte was changed by other means since
  const char* said;                  // what settling it says
  bool back;                         // the undo is done when settled
};

class TornUndos : public UndoTarget, public ::testing::WithParamInterface<TornUndo> {};

// Entry 1 is the write and entry 2 its undo, stopped at a chosen point. Settling decides the state
// of entry 2 from the bytes and the length the file has now.
TEST_P(TornUndos, AreSettledByWhatTheTargetHolds) {
  const TornUndo& c = GetParam();
  const Bytes original = filled(c.size, 1), bytes = filled(c.length, 2);
  write_file_bytes(dir.file("data"), original);
  write("data", c.offset, bytes);
  const Bytes written = read_file_bytes(dir.file("data"));
  const Entry w = journal->read().entries.back().entry;
  // In the extending cases the write covers 20 bytes at offset 90 but replaced only the 10 that
  // existed, so the range is max(20, 10) = 20: the undo has to account for bytes 100 to 109 too,
  // although it puts back 10.
  begin("data", w.offset, w.old_bytes, c.put_back, 1, std::max(w.new_length, w.old_bytes.size()));
  if (c.cut) std::filesystem::resize_file(dir.file("data"), c.size);
  if (c.changed) {
    Bytes now = read_file_bytes(dir.file("data"));
    // This is byte 20 in the cases that use it. It is 141 in the original and 72 after the write;
    // flipping all bits gives 114 or 183, which is neither, so the file fits no stage of the undo.
    now[c.offset + c.length / 2] ^= 0xff;
    write_file_bytes(dir.file("data"), now);
  }
  const Bytes killed = read_file_bytes(dir.file("data"));
  // Finishing a half-done undo writes to the target, which takes a recorded identity. Marking the
  // entry complete or not done changes the journal alone, so those cases come out the same without
  // one.
  const bool needs_identity = std::string(c.said).find("rest of its bytes") != std::string::npos;
  const bool finishes = !needs_identity || identity_kept();

  std::string report;
  settle(*journal, report);
  EXPECT_NE(report.find(finishes ? c.said : "records no identity"), std::string::npos) << report;
  // Where the undo's bytes had all arrived and the file had its old length, killed equals original
  // already.
  EXPECT_EQ(read_file_bytes(dir.file("data")), c.back && finishes ? original : killed);
  // And on from there: an undo that got its bytes back needs no other;
  // one that never started leaves the write to undo; one left torn stops
  // every undo of the file.
  const UndoResult next = undo(*journal, std::nullopt);
  if (c.back && finishes) {
    EXPECT_EQ(next.report, "the journal holds no write that is not undone");
    EXPECT_NE(undo(*journal, 1).report.find("entry 1 is undone already"), std::string::npos);
    // Redo undoes entry 2, the undo, so the bytes of the write return.
    const UndoResult r = redo(*journal);
    ASSERT_TRUE(r.ok) << r.report;
    EXPECT_EQ(read_file_bytes(dir.file("data")), written);
  } else if (c.put_back == 0 && !c.changed) {
    // Entry 2 was marked not done, so entry 1 is still in force and can be undone afresh.
    ASSERT_TRUE(next.ok) << next.report;
    EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  } else {
    EXPECT_FALSE(next.ok);
    EXPECT_NE(next.report.find("entry 1 not undone: entry 2, an undo on"), std::string::npos)
        << next.report;
    EXPECT_EQ(read_file_bytes(dir.file("data")), killed);
  }
}

// Part way means 7 of 20 bytes: 10 to 16 are old again, 17 to 29 still new. In the extending cases
// all 10 old bytes can be back while the file is still 110 bytes long; the undo is finished once
// it is cut to 100 as well.
INSTANTIATE_TEST_SUITE_P(
    Table, TornUndos,
    ::testing::Values(
        TornUndo{"before_its_bytes", 100, 10, 20, 0, false, false, "marked not done", false},
        TornUndo{"after_its_bytes", 100, 10, 20, 20, false, false, "marked complete", true},
        TornUndo{"part_way", 100, 10, 20, 7, false, false, "rest of its bytes", true},
        TornUndo{"part_way_changed", 100, 10, 20, 7, false, true, "holds neither", false},
        TornUndo{"all_changed", 100, 10, 20, 20, false, true, "holds neither", false},
        TornUndo{"extended_cut_back", 100, 90, 20, 10, true, false, "marked complete", true},
        TornUndo{"extended_not_cut_yet", 100, 90, 20, 10, false, false, "rest of its bytes", true},
        TornUndo{"extended_untouched", 100, 90, 20, 0, false, false, "marked not done", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UndoTarget, RedoWalksForwardUntilANewerWrite) {
  const Bytes original = filled(40, 1);
  write_file_bytes(dir.file("data"), original);
  write_file_bytes(dir.file("other"), original);
  // Entries 1 and 2 overlap at bytes 5 to 9, so undoing or redoing them in the wrong order would
  // leave wrong bytes.
  write("data", 0, filled(10, 2));
  const Bytes one = read_file_bytes(dir.file("data"));
  write("data", 5, filled(10, 3));
  const Bytes two = read_file_bytes(dir.file("data"));
  EXPECT_EQ(redo(*journal).report, "the journal holds no undo to redo");
  // Newest first: entry 3 undoes entry 2, then entry 4 undoes entry 1. Redo goes the other way,
  // entry 5 undoing 4 and entry 6 undoing 3.
  ASSERT_TRUE(undo(*journal, std::nullopt).ok);
  ASSERT_TRUE(undo(*journal, std::nullopt).ok);
  EXPECT_EQ(read_file_bytes(dir.file("data")), original);
  UndoResult r = redo(*journal);
  ASSERT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.report.rfind("entry 1 redone: entry 4 undone: ", 0), 0u) << r.report;
  EXPECT_EQ(read_file_bytes(dir.file("data")), one);
  ASSERT_TRUE(redo(*journal).ok);
  EXPECT_EQ(read_file_bytes(dir.file("data")), two);
  EXPECT_EQ(redo(*journal).report, "the journal holds no undo to redo");

  // A newer write to another file does not end the redo.
  ASSERT_TRUE(undo(*journal, std::nullopt).ok);  // entry 7, of entry 2
  write("other", 0, filled(3, 4));               // entry 8
  r = redo(*journal);                            // entry 9, of entry 7
  ASSERT_TRUE(r.ok) << r.report;
  EXPECT_EQ(read_file_bytes(dir.file("data")), two);
  // A newer write to the same file does.
  ASSERT_TRUE(undo(*journal, std::nullopt).ok);  // entry 10, of entry 8
  EXPECT_EQ(read_file_bytes(dir.file("other")), original);
  ASSERT_TRUE(undo(*journal, std::nullopt).ok);  // entry 11, of entry 2
  // Bytes 30 to 32 do not overlap the 5 to 14 of entry 2: a newer write elsewhere in the same file
  // is enough to end the redo.
  write("data", 30, filled(3, 5));               // entry 12
  const Bytes newer = read_file_bytes(dir.file("data"));
  r = redo(*journal);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.report,
            "entry 2 not redone: entry 12 wrote to " +
                std::filesystem::canonical(dir.file("data")).string() +
                " after entry 11 undid it, and a redo would overwrite that newer write (a new "
                "write ends what can be redone)");
  EXPECT_EQ(read_file_bytes(dir.file("data")), newer);
}

// A loop device of this test's own, detached on every way out.
class LoopDevice {
 public:
  // The destructor detaches node_, so a copy would detach the same device a second time.
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  LoopDevice() = default;
  ~LoopDevice() { detach(); }
  // Attaches image to a free node, or to `node` when given; false when the
  // host refused.
  bool attach(const std::string& image, const std::string& node = "",
              const std::string& options = "") {
    // Asked for a free node, losetup prints the one it took; given a node, it prints nothing. The
    // image's path stands in single quotes, so it must not contain one.
    const std::string command = "losetup " + options + " " + (node.empty() ? "-f --show" : node) +
                                " '" + image + "' 2>/dev/null";
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char line[256] = "";
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    // A refusal by losetup shows in the exit status here, not in popen, which merely starts the
    // shell.
    const bool ok = ::pclose(out) == 0;
    // If a free node was asked for and no name could be read, node_ stays empty and the attach
    // counts as failed.
    if (ok) node_ = node.empty() && read ? std::string(line, std::strcspn(line, "\n")) : node;
    return ok && !node_.empty();
  }
  // Does nothing when no node is held, so a test may detach early and leave the destructor nothing
  // to do.
  void detach() {
    if (!node_.empty() && std::system(("losetup -d " + node_ + " 2>/dev/null").c_str()) != 0)
      ADD_FAILURE() << "cannot detach " << node_;
    node_.clear();
  }
  const std::string& node() const { return node_; }

 private:
  std::string node_;
};

TEST_F(UndoTarget, ALoopDeviceAttachedToAnotherImageIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "loop devices need root";
  write_file_bytes(dir.file("one.img"), filled(64 * 1024, 1));
  LoopDevice loop;
  if (!loop.attach(dir.file("one.img"))) GTEST_SKIP() << "no loop device could be made here";
  // A copy, because detach clears the string that node() refers to, and the same node is attached
  // again later.
  const std::string node = loop.node();
  std::optional<Target> was;
  {
    // Closed at the end of this block, before the detach: Linux keeps a loop device attached until
    // its last opener is gone.
    UniqueFd fd(::open(node.c_str(), O_RDWR));
    ASSERT_TRUE(fd.valid()) << node;
    was = describe_target(fd.get(), node);
    ASSERT_TRUE(was);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("one.img").c_str(), &st), 0);
    EXPECT_TRUE(was->identity.known);
    // A loop device is known by the image behind it, not by its node, so device and inode are
    // those of one.img, and start is the offset into it.
    EXPECT_EQ(was->identity.device, st.st_dev);
    EXPECT_EQ(was->identity.inode, st.st_ino);
    EXPECT_EQ(was->identity.start, 0u);
    EXPECT_EQ(not_the_target(*was, fd.get()), "");
    // A torn write of a sector: its entry, and part of its bytes.
    Pending p;
    const Bytes sector = filled(512, 9);
    ASSERT_TRUE(journal->begin(fd.get(), node, 1024, sector, p));
    ASSERT_EQ(::pwrite(fd.get(), sector.data(), 100, 1024), 100);
    // Sends the 100 bytes from the device's cache on to the image, which is copied below.
    ASSERT_EQ(::fsync(fd.get()), 0);
  }
  // Another image, the same bytes, on the same node.
  loop.detach();
  std::filesystem::copy_file(dir.file("one.img"), dir.file("two.img"));
  const Bytes two = read_file_bytes(dir.file("two.img"));
  if (!loop.attach(dir.file("two.img"), node))
    GTEST_SKIP() << node << " was taken by another program before it could be attached again";
  {
    UniqueFd fd(::open(node.c_str(), O_RDONLY));
    ASSERT_TRUE(fd.valid());
    EXPECT_EQ(not_the_target(*was, fd.get()),
              node + " (7:" + std::to_string(was->minor) +
                  ") is no longer attached to the file the entry wrote to");
  }
  const UndoResult r = undo(*journal, std::nullopt);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.report.find(identity_kept() ? "is no longer attached to the file the entry wrote to"
                                          : "records no identity"),
            std::string::npos)
      << r.report;
  loop.detach();
  EXPECT_EQ(read_file_bytes(dir.file("two.img")), two);

  // The first image again, from another offset.
  if (!loop.attach(dir.file("one.img"), node, "-o 512"))
    GTEST_SKIP() << node << " was taken by another program before it could be attached again";
  // The image is the right one, but it starts at 512 instead of 0, so byte 1024 of the device
  // would be byte 1536 of the file. The descriptor is declared after loop and so closes before
  // loop detaches.
  UniqueFd fd(::open(node.c_str(), O_RDONLY));
  ASSERT_TRUE(fd.valid());
  EXPECT_NE(not_the_target(*was, fd.get()).find("no longer shows the part of its file"),
            std::string::npos);
}

TEST(EntryNumber, IsDigitsWithin64BitsNeverWrapped) {
  EXPECT_EQ(entry_number("1"), 1u);
  // The largest 64-bit number is taken; one more would wrap to 0. The signs and the leading space
  // below matter because strtoull would accept them and turn "-1" into this very number.
  EXPECT_EQ(entry_number("18446744073709551615"), 18446744073709551615u);
  for (const char* text :
       {"18446744073709551616", "99999999999999999999999", "0", "", "-1", "+1", " 1", "1x", "0x10"})
    EXPECT_FALSE(entry_number(text)) << text;
}

}  // namespace
}  // namespace platform::journal
