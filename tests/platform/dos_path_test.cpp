// DOS names to host paths, with a fake directory tree and a real one.
#include "platform/dos_path.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "tests/support/case_name.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

// Folders by path, each with its entries in directory order; every folder
// read is counted.
class FakeFolders : public HostDirectory {
 public:
  // Keys are folder paths spelled as the resolver asks for them: "" for the folder that relative
  // names start from, "/" for the root, and no trailing slash elsewhere. The order of each vector
  // is the directory order that settles ties between names differing only in case.
  std::map<std::string, std::vector<std::string>> dirs;
  mutable int reads = 0;
  // Counted apart from reads, so that a test can tell a cheap check of one path from a walk
  // through a folder. Both counters are mutable because the interface's methods are const.
  mutable int lookups = 0;
  bool exists(const std::string& path) const override {
    ++lookups;
    if (dirs.count(path) != 0) return true;
    // A path that is no folder key exists if its parent lists its last component. "/tmp" splits
    // into "/" and "tmp", "Sub/File.Qox" into "Sub" and "File.Qox", and "B.BIN", which has no
    // slash, is looked for under "".
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? ""
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto it = dirs.find(parent);
    return it != dirs.end() &&
           std::find(it->second.begin(), it->second.end(), name) != it->second.end();
  }
  std::optional<std::string> find_entry(
      const std::string& dir, const std::function<bool(std::string_view)>& match) const override {
    // Counted before the folder is looked up, so asking for a folder that is not there costs a
    // read too.
    ++reads;
    auto it = dirs.find(dir);
    if (it == dirs.end()) return std::nullopt;
    for (const std::string& n : it->second)
      if (match(n)) return n;
    return std::nullopt;
  }
};

struct PathCase {
  const char* name;
  const char* path;
};

class ResolveDosPath : public ::testing::TestWithParam<PathCase> {
 protected:
  ResolveDosPath() {
    // "Data" and "data", and "B.BIN" and "b.bin", differ only in case, so their order here decides
    // some results below. The escaped names are UTF-8 for é.bin, É and σΓ.
    lister.dirs[""] = {"Data",  "data",         "Sub",      "readme.TXT",      "B.BIN",
                       "b.bin", "\xC3\xA9.bin", "\xC3\x89", "\xCF\x83\xCE\x93"};
    lister.dirs["Sub"] = {"Deep", "File.Qox"};
    lister.dirs["Sub/Deep"] = {"x.y"};
    // Absolute names are walked from here: "\TMP\z.dat" finds "tmp" under "/" and then "Z.DAT"
    // under "/tmp".
    lister.dirs["/"] = {"tmp"};
    lister.dirs["/tmp"] = {"Z.DAT"};
  }
  FakeFolders lister;
};

TEST_P(ResolveDosPath, FindsExistingComponents) {
  EXPECT_EQ(resolve_dos_path(GetParam().name, lister), GetParam().path);
}

// "DATA" is not listed and is already upper case, so the first match in directory order, "Data",
// wins; "B.bin" is not listed either, but its upper-cased form is. In CP437, 0x82 is é, 0x90 is É
// and 0xE4 0xE2 is ΣΓ, which matches the stored σΓ. "\x82X" matches nothing, yet its é still comes
// out as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveDosPath,
    ::testing::Values(
        PathCase{"README.TXT", "readme.TXT"}, PathCase{"A:README.TXT", "readme.TXT"},
        PathCase{"c:readme.txt", "readme.TXT"},
        // As written first, then upper-cased, else the first in directory order.
        PathCase{"data", "data"}, PathCase{"DATA", "Data"}, PathCase{"b.bin", "b.bin"},
        PathCase{"B.bin", "B.BIN"}, PathCase{"A:SUB\\FILE.QOX", "Sub/File.Qox"},
        PathCase{"sub/deep\\X.Y", "Sub/Deep/x.y"}, PathCase{"sub\\\\file.qox", "Sub/File.Qox"},
        // From the first unknown component on, as typed.
        PathCase{"NEW.TXT", "NEW.TXT"}, PathCase{"SUB\\NEW\\FILE.QOX", "Sub/NEW/FILE.QOX"},
        PathCase{"\\TMP\\z.dat", "/tmp/Z.DAT"}, PathCase{"/tmp/z.dat", "/tmp/Z.DAT"},
        PathCase{"A:", ""}, PathCase{"", ""},
        // CP437 bytes reach the UTF-8 name they spell, whatever its case;
        // a name already in UTF-8 stays as it is.
        PathCase{"\x82.bin", "\xC3\xA9.bin"}, PathCase{"\x90.BIN", "\xC3\xA9.bin"},
        PathCase{"\x90", "\xC3\x89"}, PathCase{"\xC3\xA9.BIN", "\xC3\xA9.bin"},
        PathCase{"\xE4\xE2", "\xCF\x83\xCE\x93"}, PathCase{"\x82X", "\xC3\xA9X"}),
    [](const auto& info) { return test_support::indexed_name(info.param.name, info.index); });

TEST(ResolveDosPathBase, JoinsUnderTheBaseDirectory) {
  FakeFolders lister;
  lister.dirs["/w"] = {"Sub"};
  lister.dirs["/w/Sub"] = {"F.txt"};
  EXPECT_EQ(resolve_dos_path("SUB\\f.TXT", lister, "/w"), "/w/Sub/F.txt");
  // The drive letter is dropped whatever it is, and the slash that ends the base is not doubled.
  // "f" is not in /w, so it stays as typed.
  EXPECT_EQ(resolve_dos_path("X:f", lister, "/w/"), "/w/f");
}

TEST(ResolveDosPathCost, AFolderIsReadOnlyWhereANameIsNotThereAsWritten) {
  FakeFolders folders;
  folders.dirs[""] = {"Sub", "abc.bin", "ABC.BIN"};
  folders.dirs["Sub"] = {"deep"};
  folders.dirs["Sub/deep"] = {"File.Qox"};
  struct Case {
    const char* name;
    const char* path;
    int lookups;
    int reads;
  };
  // The counts fit one lookup of the whole name and, if that fails, one more for each component
  // before its folder is read: three components in the wrong case give 1 + 3 = 4 lookups and 3
  // reads.
  const Case cases[] = {
      {"abc.bin", "abc.bin", 1, 0},  // as typed, though ABC.BIN is there too
      {"Abc.bin", "ABC.BIN", 2, 0},  // its upper-cased form
      {"Sub\\deep\\File.Qox", "Sub/deep/File.Qox", 1, 0},
      {"SUB\\DEEP\\FILE.QOX", "Sub/deep/File.Qox", 4, 3},  // one read per folder
      {"NEW.BIN", "NEW.BIN", 2, 1},
  };
  for (const Case& c : cases) {
    // The cases share one tree, so counts left from the case before would add to this one.
    folders.reads = folders.lookups = 0;
    EXPECT_EQ(resolve_dos_path(c.name, folders), c.path) << c.name;
    EXPECT_EQ(folders.lookups, c.lookups) << c.name;
    EXPECT_EQ(folders.reads, c.reads) << c.name;
  }
}

TEST(HostFoldersTest, FindInARealFolder) {
  const test_support::TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directory(dir / "MixedCase");
  std::ofstream(dir / "MixedCase" / "File.Bin") << "x";
  std::ofstream(dir / "\xC3\x89") << "x";
  const HostFolders folders;
  EXPECT_EQ(resolve_dos_path("A:MIXEDCASE\\FILE.BIN", folders, dir.string()),
            (dir / "MixedCase" / "File.Bin").string());
  // 0x82 is é in CP437 while the file on disk is É in UTF-8, so this needs both the conversion and
  // the case folding on real names.
  EXPECT_EQ(resolve_dos_path("\x82", folders, dir.string()), (dir / "\xC3\x89").string());
  EXPECT_TRUE(folders.exists(dir.string()));
  EXPECT_FALSE(folders.exists((dir / "none").string()));
  // The predicate accepts any name, so an empty result can only come from the folder being absent.
  EXPECT_FALSE(folders.find_entry((dir / "none").string(), [](std::string_view) { return true; }));
  EXPECT_EQ(folders.find_entry(dir.string(), [](std::string_view n) { return n == "MixedCase"; }),
            "MixedCase");
}

// The host's folders remember a listing; a name still reaches what the
// folder holds now.
TEST(HostFoldersTest, ANameFollowsTheFolderAsItChanges) {
  const test_support::TempDir temp;
  const std::string dir = temp.path().string();
  std::ofstream(dir + "/data.bin") << "x";
  // One object serves every step, since a listing it remembers is what could go stale.
  const HostFolders folders;
  EXPECT_EQ(resolve_dos_path("DATA.BIN", folders, dir), dir + "/data.bin");
  EXPECT_EQ(resolve_dos_path("DATA.BIN", folders, dir), dir + "/data.bin");
  // Only the case changes, so an answer from the old listing would still look plausible but spell
  // the name wrongly.
  std::filesystem::rename(dir + "/data.bin", dir + "/Data.Bin");
  EXPECT_EQ(resolve_dos_path("DATA.BIN", folders, dir), dir + "/Data.Bin");
  std::filesystem::remove(dir + "/Data.Bin");
  // With nothing left to match, the resolver falls back to the name as typed, while the direct
  // search below reports that there is no entry.
  EXPECT_EQ(resolve_dos_path("DATA.BIN", folders, dir), dir + "/DATA.BIN");
  EXPECT_EQ(folders.find_ignoring_case(dir, "data.bin"), std::nullopt);
}

}  // namespace
}  // namespace platform
