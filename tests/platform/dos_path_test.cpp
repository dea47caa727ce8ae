// DOS names to host paths, with a fake directory tree and a real one.
#include "platform/dos_path.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/case_name.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

class FakeLister : public DirectoryLister {
 public:
  std::map<std::string, std::vector<std::string>> dirs;
  std::optional<std::vector<std::string>> entries(const std::string& dir) const override {
    auto it = dirs.find(dir);
    if (it == dirs.end()) return std::nullopt;
    return it->second;
  }
};

struct PathCase {
  const char* name;
  const char* path;
};

class ResolveDosPath : public ::testing::TestWithParam<PathCase> {
 protected:
  ResolveDosPath() {
    lister.dirs[""] = {"Data", "data", "Sub", "readme.TXT", "B.BIN", "b.bin"};
    lister.dirs["Sub"] = {"Deep", "File.Qox"};
    lister.dirs["Sub/Deep"] = {"x.y"};
    lister.dirs["/"] = {"tmp"};
    lister.dirs["/tmp"] = {"Z.DAT"};
  }
  FakeLister lister;
};

TEST_P(ResolveDosPath, FindsExistingComponents) {
  EXPECT_EQ(resolve_dos_path(GetParam().name, lister), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveDosPath,
    ::testing::Values(
        PathCase{"README.TXT", "readme.TXT"}, PathCase{"A:README.TXT", "readme.TXT"},
        PathCase{"c:readme.txt", "readme.TXT"},
        // Exact match first, else the first in byte order.
        PathCase{"data", "data"}, PathCase{"DATA", "Data"}, PathCase{"b.bin", "b.bin"},
        PathCase{"B.bin", "B.BIN"}, PathCase{"A:SUB\\FILE.QOX", "Sub/File.Qox"},
        PathCase{"sub/deep\\X.Y", "Sub/Deep/x.y"}, PathCase{"sub\\\\file.qox", "Sub/File.Qox"},
        // From the first unknown component on, as typed.
        PathCase{"NEW.TXT", "NEW.TXT"}, PathCase{"SUB\\NEW\\FILE.QOX", "Sub/NEW/FILE.QOX"},
        PathCase{"\\TMP\\z.dat", "/tmp/Z.DAT"}, PathCase{"/tmp/z.dat", "/tmp/Z.DAT"},
        PathCase{"A:", ""}, PathCase{"", ""}),
    [](const auto& info) { return test_support::indexed_name(info.param.name, info.index); });

TEST(ResolveDosPathBase, JoinsUnderTheBaseDirectory) {
  FakeLister lister;
  lister.dirs["/w"] = {"Sub"};
  lister.dirs["/w/Sub"] = {"F.txt"};
  EXPECT_EQ(resolve_dos_path("SUB\\f.TXT", lister, "/w"), "/w/Sub/F.txt");
  EXPECT_EQ(resolve_dos_path("X:f", lister, "/w/"), "/w/f");
}

TEST(HostDirectoryListerTest, ListsARealDirectory) {
  const test_support::TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directory(dir / "MixedCase");
  std::ofstream(dir / "MixedCase" / "File.Bin") << "x";
  const HostDirectoryLister lister;
  EXPECT_EQ(resolve_dos_path("A:MIXEDCASE\\FILE.BIN", lister, dir.string()),
            (dir / "MixedCase" / "File.Bin").string());
  EXPECT_FALSE(lister.entries((dir / "none").string()).has_value());
  const auto names = lister.entries(dir.string());
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, std::vector<std::string>{"MixedCase"});
}

}  // namespace
}  // namespace platform
