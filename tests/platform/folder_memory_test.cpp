// The memory of folder listings: when it answers from what it kept, when it
// reads the folder again, and how much it keeps; with a fake folder whose
// timestamps and clock the test sets, and with real folders.
#include "platform/folder_memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_path.hpp"
#include "platform/folded_names.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

constexpr std::int64_t SECOND = 1'000'000'000;
constexpr std::int64_t CHANGED = 1'700'000'000 * SECOND;

// Folders by path, each with its stamp and its entries in directory order.
// A change to entries leaves the stamp alone unless the test moves it, as a
// change within one tick of a coarse clock does.
class FakeSource : public FolderSource {
 public:
  struct Folder {
    FolderStamp stamp;
    std::vector<std::string> entries;
  };
  std::map<std::string, Folder> folders;
  std::int64_t now = CHANGED + 10 * SECOND;
  mutable int lists = 0;

  std::optional<FolderStamp> stamp(const std::string& dir) const override {
    const auto it = folders.find(dir);
    if (it == folders.end()) return std::nullopt;
    return it->second.stamp;
  }
  bool list(const std::string& dir,
            const std::function<void(std::string_view)>& visit) const override {
    ++lists;
    const auto it = folders.find(dir);
    if (it == folders.end()) return false;
    for (const std::string& e : it->second.entries) visit(e);
    return true;
  }
  bool has_entry(const std::string& dir, const std::string& entry) const override {
    const auto it = folders.find(dir);
    return it != folders.end() &&
           std::count(it->second.entries.begin(), it->second.entries.end(), entry) != 0;
  }
  std::int64_t now_ns() const override { return now; }

  Folder& add(const std::string& dir, std::vector<std::string> entries, std::uint64_t inode = 7) {
    return folders[dir] = Folder{FolderStamp{1, inode, CHANGED, CHANGED}, std::move(entries)};
  }
};

class FolderMemoryTest : public ::testing::Test {
 protected:
  FakeSource source;
  FolderMemory memory{source};
};

TEST_F(FolderMemoryTest, AFolderThatStaysAsItWasIsReadOnce) {
  source.add("d", {"a.bin", "other.bin", "z.bin"});
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(memory.find("d", "OTHER.BIN"), "other.bin");
    EXPECT_EQ(memory.find("d", "Z.Bin"), "z.bin");
  }
  EXPECT_EQ(source.lists, 1);
  EXPECT_EQ(memory.folders(), 1u);
}

TEST_F(FolderMemoryTest, TheFirstEntryInDirectoryOrderIsKept) {
  source.add("d", {"x", "Data", "data", "DATA"});
  EXPECT_EQ(memory.find("d", "dAtA"), "Data");
  EXPECT_EQ(memory.find("d", "data"), "Data");  // as the folder read gives it
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  EXPECT_EQ(source.lists, 1);
}

// An entry made within a tick of the listing may leave the timestamps as
// they were; such a listing is never trusted, so the folder is read again
// and the new entry, first in directory order, is the one found.
TEST_F(FolderMemoryTest, AListingWithinATickOfAChangeIsReadAgain) {
  FakeSource::Folder& d = source.add("d", {"data"});
  source.now = CHANGED + FolderMemory::TICK_NS - 1;
  EXPECT_EQ(memory.find("d", "DATA"), "data");
  d.entries.insert(d.entries.begin(), "Data");
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  EXPECT_EQ(source.lists, 2);

  // Read a whole tick after the change, the listing is trusted.
  source.now = CHANGED + FolderMemory::TICK_NS;
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  EXPECT_EQ(source.lists, 3);
}

TEST_F(FolderMemoryTest, AChangeOfEitherTimestampReadsAgain) {
  FakeSource::Folder& d = source.add("d", {"data"});
  EXPECT_EQ(memory.find("d", "DATA"), "data");
  d.entries.insert(d.entries.begin(), "Data");
  d.stamp.modify_ns += 1;
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  d.entries.insert(d.entries.begin(), "dATA");
  d.stamp.change_ns += 1;
  EXPECT_EQ(memory.find("d", "DATA"), "dATA");
  EXPECT_EQ(source.lists, 3);
}

// Even with the timestamps as they were, an entry that is gone by its name
// fails its own status check and the folder is read again.
TEST_F(FolderMemoryTest, AnEntryRenamedOrRemovedReadsAgain) {
  FakeSource::Folder& d = source.add("d", {"data", "keep"});
  EXPECT_EQ(memory.find("d", "DATA"), "data");
  d.entries[0] = "Data";  // renamed
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  EXPECT_EQ(source.lists, 2);
  d.entries.erase(d.entries.begin());  // removed
  EXPECT_EQ(memory.find("d", "DATA"), std::nullopt);
  EXPECT_EQ(source.lists, 3);
}

TEST_F(FolderMemoryTest, AFolderReplacedByAnotherOfTheSameNameIsReadAgain) {
  source.add("d", {"data"}, 7);
  EXPECT_EQ(memory.find("d", "DATA"), "data");
  source.add("d", {"Data", "data"}, 8);  // same timestamps, another inode
  EXPECT_EQ(memory.find("d", "DATA"), "Data");
  source.folders["d"].stamp.device = 2;  // and on another device
  source.folders["d"].entries = {"DATA"};
  EXPECT_EQ(memory.find("d", "data"), "DATA");
  EXPECT_EQ(source.lists, 3);
}

TEST_F(FolderMemoryTest, AMissReadsAgainAndFindsAnEntryMadeSince) {
  FakeSource::Folder& d = source.add("d", {"a"});
  EXPECT_EQ(memory.find("d", "NEW"), std::nullopt);
  EXPECT_EQ(memory.find("d", "NEW"), std::nullopt);
  d.entries.push_back("new");
  EXPECT_EQ(memory.find("d", "NEW"), "new");
  EXPECT_EQ(source.lists, 3);
}

TEST_F(FolderMemoryTest, AFolderThatIsGoneIsForgotten) {
  source.add("d", {"data"});
  EXPECT_EQ(memory.find("d", "DATA"), "data");
  source.folders.erase("d");
  EXPECT_EQ(memory.find("d", "DATA"), std::nullopt);
  EXPECT_EQ(memory.folders(), 0u);
  EXPECT_EQ(memory.bytes(), 0u);
  EXPECT_EQ(memory.find("none", "DATA"), std::nullopt);
}

TEST(FolderMemoryBounds, TheFolderUsedLeastRecentlyGoesFirst) {
  FakeSource source;
  for (const char* dir : {"a", "b", "c"}) source.add(dir, {std::string(dir) + ".bin"});
  FolderMemory memory(source, 2);
  EXPECT_EQ(memory.find("a", "A.BIN"), "a.bin");
  EXPECT_EQ(memory.find("b", "B.BIN"), "b.bin");
  EXPECT_EQ(memory.find("a", "A.BIN"), "a.bin");  // a is now the newer
  EXPECT_EQ(memory.find("c", "C.BIN"), "c.bin");  // b goes
  EXPECT_EQ(memory.folders(), 2u);
  EXPECT_EQ(source.lists, 3);
  EXPECT_EQ(memory.find("a", "A.BIN"), "a.bin");
  EXPECT_EQ(source.lists, 3);
  EXPECT_EQ(memory.find("b", "B.BIN"), "b.bin");
  EXPECT_EQ(source.lists, 4);
}

// A folder larger than the cap is not kept, and a name past the part that
// fitted is still found, first in directory order.
TEST(FolderMemoryBounds, AFolderOverTheByteCapIsReadEachTime) {
  FakeSource source;
  std::vector<std::string> entries;
  for (int k = 0; k < 2000; ++k) entries.push_back(std::to_string(k) + ".f");
  entries.push_back("Late");
  entries.push_back("late");
  source.add("d", entries);
  FolderMemory memory(source, 4, 4096);
  EXPECT_EQ(memory.find("d", "LATE"), "Late");
  EXPECT_EQ(memory.find("d", "7.F"), "7.f");
  EXPECT_EQ(memory.folders(), 0u);
  EXPECT_EQ(source.lists, 2);

  FolderMemory roomy(source);
  EXPECT_EQ(roomy.find("d", "LATE"), "Late");
  EXPECT_GT(roomy.bytes(), 2000u);
  EXPECT_LE(roomy.bytes(), FolderMemory::MAX_BYTES);
}

TEST(FoldedNamesTest, NamesTheSameIgnoringCaseAreOneTheFirstAdded) {
  FoldedNames names;
  EXPECT_TRUE(names.add("Data"));
  EXPECT_FALSE(names.add("DATA"));
  EXPECT_TRUE(names.add("\xC3\xA9t\xC3\xA9"));   // été
  EXPECT_FALSE(names.add("\xC3\x89T\xC3\x89"));  // ÉTÉ
  EXPECT_TRUE(names.add("\x82x"));               // not UTF-8: kept as bytes
  EXPECT_TRUE(names.add("\x83x"));
  EXPECT_FALSE(names.add("\x82X"));
  EXPECT_EQ(names.find("data"), "Data");
  EXPECT_EQ(names.find("\xC3\x89t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(names.find("\x83X"), "\x83x");
  EXPECT_EQ(names.find("dat"), std::nullopt);
  EXPECT_EQ(FoldedNames().find("x"), std::nullopt);
}

TEST(FoldedNamesTest, EveryNameIsFoundAsTheTableGrows) {
  FoldedNames names;
  for (int k = 0; k < 5000; ++k) ASSERT_TRUE(names.add("file" + std::to_string(k) + ".dat"));
  for (int k = 0; k < 5000; ++k)
    ASSERT_EQ(names.find("FILE" + std::to_string(k) + ".DAT"), "file" + std::to_string(k) + ".dat");
  EXPECT_FALSE(names.add("FILE4999.DAT"));
}

// The hash agrees with the comparison: names that are the same ignoring
// case hash alike.
TEST(HashIgnoringCase, NamesTheSameIgnoringCaseHashAlike) {
  const std::pair<const char*, const char*> same[] = {
      {"readme.txt", "README.TXT"}, {"\xC3\xA9", "\xC3\x89"}, {"\xCF\x83", "\xCE\xA3"},
      {"\x82\xFFz", "\x82\xFFZ"},   {"\xC3\x28", "\xC3\x28"},  // a broken sequence, then "("
  };
  for (const auto& [a, b] : same) {
    EXPECT_TRUE(same_name_ignoring_case(a, b)) << a;
    EXPECT_EQ(hash_ignoring_case(a), hash_ignoring_case(b)) << a;
  }
  EXPECT_FALSE(same_name_ignoring_case("\x82", "\xC3\xA9"));
  EXPECT_FALSE(same_name_ignoring_case("\xC3", "\xC3\xA9"));
  EXPECT_NE(hash_ignoring_case("a.bin"), hash_ignoring_case("b.bin"));
}

// The host's folders, with a clock an hour ahead so that a folder just made
// counts as still: what a real change does to the memory.
class ClockAhead : public HostFolderSource {
 public:
  std::int64_t now_ns() const override { return HostFolderSource::now_ns() + 3600 * SECOND; }
  bool list(const std::string& dir,
            const std::function<void(std::string_view)>& visit) const override {
    ++lists;
    return HostFolderSource::list(dir, visit);
  }
  mutable int lists = 0;
};

TEST(FolderMemoryOnHost, RealChangesReadTheFolderAgain) {
  const test_support::TempDir temp;
  const std::string dir = (temp.path() / "d").string();
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/data.bin") << "x";
  ClockAhead source;
  FolderMemory memory(source);
  EXPECT_EQ(memory.find(dir, "DATA.BIN"), "data.bin");
  EXPECT_EQ(memory.find(dir, "DATA.BIN"), "data.bin");
  EXPECT_EQ(source.lists, 1);

  std::ofstream(dir + "/new.bin") << "x";  // a file made after the listing
  EXPECT_EQ(memory.find(dir, "DATA.BIN"), "data.bin");
  EXPECT_EQ(memory.find(dir, "NEW.BIN"), "new.bin");
  EXPECT_EQ(source.lists, 2);

  std::filesystem::rename(dir + "/data.bin", dir + "/Data.Bin");
  EXPECT_EQ(memory.find(dir, "DATA.BIN"), "Data.Bin");
  EXPECT_EQ(source.lists, 3);

  std::filesystem::rename(dir, dir + ".old");  // another folder by that name
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/DATA.bin") << "x";
  EXPECT_EQ(memory.find(dir, "DATA.BIN"), "DATA.bin");
  EXPECT_EQ(source.lists, 4);

  EXPECT_TRUE(source.has_entry(dir, "DATA.bin"));
  EXPECT_FALSE(source.has_entry(dir, "data.bin"));
}

}  // namespace
}  // namespace platform
