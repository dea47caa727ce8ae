// Sector I/O on disk image files and the DOS error codes of its failures.
#include "platform/disks.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/drive_windows.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/host_devices.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

class Disks : public ::testing::Test {
 protected:
  std::string image(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = temp_.file(name);
    test_support::write_file_bytes(path, bytes);
    return path;
  }
  // Bytes from which a misplaced sector can be told. i * 7 alone repeats every 256 bytes and would
  // make all sectors alike; i / 512 makes 512-byte sector k start with k (mod 256). A sector_size
  // goes into bytes 11 and 12, low byte first, where a boot sector declares it: 1024 is 0x00,
  // 0x04. Without one these bytes are 77 and 84, or 21581, which is no usual size, so the image is
  // read with 512-byte sectors.
  static std::vector<std::uint8_t> pattern(std::size_t n, unsigned sector_size = 0) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
    if (sector_size != 0 && n >= 13) {
      v[11] = static_cast<std::uint8_t>(sector_size & 0xFF);
      v[12] = static_cast<std::uint8_t>(sector_size >> 8);
    }
    return v;
  }
  // Drive A is path (when given); every other drive is unset.
  HostDisks disks(const std::string& path) {
    // The lambda holds its own copy of path, because the HostDisks returned outlives the
    // parameter.
    return HostDisks([path](int drive) -> std::optional<std::string> {
      if (drive == 0 && !path.empty()) return path;
      return std::nullopt;
    });
  }

  test_support::TempDir temp_;
  // A reference into temp_, so it has to be declared after it.
  const std::filesystem::path& dir_ = temp_.path();
};

struct SizeCase {
  unsigned declared;
  unsigned expected;
};

class BootSectorSize : public ::testing::TestWithParam<SizeCase> {};

// Whatever is not 512, 1024, 2048 or 4096 falls back to 512, be it zero, too small, too large or
// odd like 513. The rest of the sector is zero, so the two size bytes alone decide.
TEST_P(BootSectorSize, AcceptsOnlyTheUsualSizes) {
  std::vector<std::uint8_t> head(512, 0);
  head[11] = static_cast<std::uint8_t>(GetParam().declared & 0xFF);
  head[12] = static_cast<std::uint8_t>(GetParam().declared >> 8);
  EXPECT_EQ(boot_sector_size(head), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, BootSectorSize,
                         ::testing::Values(SizeCase{512, 512}, SizeCase{1024, 1024},
                                           SizeCase{2048, 2048}, SizeCase{4096, 4096},
                                           SizeCase{0, 512}, SizeCase{256, 512}, SizeCase{513, 512},
                                           SizeCase{8192, 512}),
                         [](const auto& info) {
                           return test_support::indexed_name(
                               "declares " + std::to_string(info.param.declared), info.index);
                         });

TEST(DiskVariables, NameTheDriveLetter) {
  EXPECT_EQ(drive_variable(0), "QORV_DRIVE_A");
  EXPECT_EQ(drive_variable(25), "QORV_DRIVE_Z");
}

TEST(DiskVariables, EnvironmentMapping) {
  ::setenv("QORV_DRIVE_Q", "/nonexistent/qorv-test.img", 1);
  ::unsetenv("QORV_DRIVE_R");
  // Drive 16 is Q and 17 is R. A variable that names a missing file gives NOT_READY, while a drive
  // without a variable is UNKNOWN_UNIT. Q stays set until the reads are done and is then removed,
  // so that later tests in this process do not see it.
  HostDisks d = HostDisks::from_environment();
  std::vector<std::uint8_t> buf(512);
  EXPECT_EQ(d.read_sector(16, 0, buf).code(), DosError::NOT_READY);
  EXPECT_EQ(d.read_sector(17, 0, buf).code(), DosError::UNKNOWN_UNIT);
  EXPECT_FALSE(d.bytes_per_sector(17).ok());
  ::unsetenv("QORV_DRIVE_Q");
}

// Sector 2 starts at byte 2048. The buffer may be larger than a sector: the bytes from 1024 on
// keep their 0xEE.
TEST_F(Disks, ReadsTheSectorOfTheImagesSize) {
  const auto bytes = pattern(4 * 1024, 1024);
  HostDisks d = disks(image("a.img", bytes));
  const Result<unsigned> size = d.bytes_per_sector(0);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 1024u);
  std::vector<std::uint8_t> buf(4096, 0xEE);
  ASSERT_TRUE(d.read_sector(0, 2, buf).ok());
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1024, bytes.begin() + 2048));
  EXPECT_EQ(buf[1024], 0xEE);
}

// The fill declares 0x5555, or 21845, which is not a usual size.
TEST_F(Disks, ImageWithoutABootSectorValueHas512ByteSectors) {
  HostDisks d = disks(image("plain.img", std::vector<std::uint8_t>(2048, 0x55)));
  const Result<unsigned> size = d.bytes_per_sector(0);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 512u);
}

// The 700 bytes after the fifth sector do not make a whole one and are not counted.
TEST_F(Disks, CountsTheWholeSectorsOfTheImage) {
  HostDisks d = disks(image("c.img", pattern(5 * 1024 + 700, 1024)));
  const Result<std::uint64_t> count = d.sector_count(0);
  ASSERT_TRUE(count.ok()) << count.reason();
  EXPECT_EQ(*count, 5u);
  EXPECT_EQ(disks("").sector_count(0).code(), DosError::UNKNOWN_UNIT);
  EXPECT_EQ(disks(dir_.string()).sector_count(0).code(), DosError::NOT_READY);
}

// The file is read back while d is still alive, so the write must have reached it by the time
// write_sector returns.
TEST_F(Disks, WriteChangesOnlyItsSector) {
  const auto bytes = pattern(2048, 512);
  const std::string path = image("w.img", bytes);
  HostDisks d = disks(path);
  std::vector<std::uint8_t> out(512, 0xA5);
  ASSERT_TRUE(d.write_sector(0, 1, out).ok());
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> after((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(after.size(), 2048u);
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 512, bytes.begin()));
  EXPECT_TRUE(
      std::all_of(after.begin() + 512, after.begin() + 1024, [](auto b) { return b == 0xA5; }));
  EXPECT_TRUE(std::equal(after.begin() + 1024, after.end(), bytes.begin() + 1024));
}

// what is more than a label: the value "unset" makes the test leave drive A without a path.
struct FailCase {
  const char* what;
  std::size_t image_size;  // 0: no image file at all
  std::uint16_t sector;
  bool write;
  bool read_only;
  DosError error;
};

class DiskFailures : public Disks, public ::testing::WithParamInterface<FailCase> {};

TEST_P(DiskFailures, GiveTheirDosCode) {
  const FailCase& c = GetParam();
  std::string path = (dir_ / "missing.img").string();
  if (c.image_size != 0) path = image("f.img", pattern(c.image_size));
  if (c.read_only) ::chmod(path.c_str(), 0444);
  HostDisks d = disks(std::string(c.what) == "unset" ? "" : path);
  std::vector<std::uint8_t> buf(512, 1);
  const Status st = c.write ? d.write_sector(0, c.sector, buf) : d.read_sector(0, c.sector, buf);
  ASSERT_FALSE(st.ok()) << c.what;
  EXPECT_EQ(static_cast<int>(st.code()), static_cast<int>(c.error)) << c.what;
  EXPECT_FALSE(st.reason().empty()) << c.what;
}

// These images have 512-byte sectors, so 1024 bytes hold sectors 0 and 1, and sector 2 is the
// first beyond. In "partly" sector 1 would need bytes 512 to 1023 but the file ends at 1000, and a
// part of a sector counts as not found.
INSTANTIATE_TEST_SUITE_P(
    Table, DiskFailures,
    ::testing::Values(FailCase{"unset", 1024, 0, false, false, DosError::UNKNOWN_UNIT},
                      FailCase{"unset", 1024, 0, true, false, DosError::UNKNOWN_UNIT},
                      FailCase{"missing", 0, 0, false, false, DosError::NOT_READY},
                      FailCase{"missing", 0, 0, true, false, DosError::NOT_READY},
                      FailCase{"beyond", 1024, 2, false, false, DosError::SECTOR_NOT_FOUND},
                      FailCase{"partly", 1000, 1, false, false, DosError::SECTOR_NOT_FOUND},
                      FailCase{"beyond-w", 1024, 5, true, false, DosError::SECTOR_NOT_FOUND},
                      FailCase{"readonly", 1024, 0, true, true, DosError::WRITE_PROTECTED}),
    [](const auto& info) {
      return test_support::indexed_name(
          std::string(info.param.what) + (info.param.write ? " write" : " read"), info.index);
    });

TEST_F(Disks, ReadOnlyImageIsStillReadable) {
  const std::string path = image("ro.img", pattern(1024));
  ::chmod(path.c_str(), 0444);
  HostDisks d = disks(path);
  std::vector<std::uint8_t> buf(512);
  EXPECT_TRUE(d.read_sector(0, 1, buf).ok());
}

// The image declares 2048-byte sectors, so a buffer of 512 bytes cannot hold one. The code tells
// the direction of the transfer.
TEST_F(Disks, TooSmallABufferIsRefused) {
  HostDisks d = disks(image("b.img", pattern(4096, 2048)));
  std::vector<std::uint8_t> buf(512);
  EXPECT_EQ(d.read_sector(0, 0, buf).code(), DosError::READ_FAULT);
  EXPECT_EQ(d.write_sector(0, 0, buf).code(), DosError::WRITE_FAULT);
}

TEST_F(Disks, ADirectoryIsNotReady) {
  HostDisks d = disks(dir_.string());
  std::vector<std::uint8_t> buf(512);
  EXPECT_EQ(d.read_sector(0, 0, buf).code(), DosError::NOT_READY);
  EXPECT_EQ(d.write_sector(0, 0, buf).code(), DosError::NOT_READY);
}

// Opening a FIFO for reading normally blocks until a writer comes, and none ever does here: a
// plain blocking open would hang the test. The mode 0600 lets the owner open it, so permissions
// are not what fails.
TEST_F(Disks, AFifoIsNotReadyAtOnceAndNothingWaitsForAWriter) {
  const std::string path = temp_.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  HostDisks d = disks(path);
  std::vector<std::uint8_t> buf(512);
  EXPECT_EQ(d.bytes_per_sector(0).code(), DosError::NOT_READY);
  EXPECT_EQ(d.read_sector(0, 0, buf).code(), DosError::NOT_READY);
  EXPECT_EQ(d.write_sector(0, 0, buf).code(), DosError::NOT_READY);
}

// Sectors 5 to 7 are the last of eight. A run of four from 5 would need sector 8, and it fails
// without storing the three that exist. The last call needs 3072 bytes and gets a buffer of 2048.
TEST_F(Disks, ManySectorsInOneReadOrAFailureForAll) {
  const auto bytes = pattern(8 * 1024, 1024);
  HostDisks d = disks(image("m.img", bytes));
  std::vector<std::uint8_t> out(3 * 1024, 0);
  ASSERT_TRUE(d.read_sectors(0, 5, 3, out).ok());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 5 * 1024));
  std::vector<std::uint8_t> untouched(4 * 1024, 0x5A);
  EXPECT_EQ(d.read_sectors(0, 5, 4, untouched).code(), DosError::SECTOR_NOT_FOUND);
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](auto b) { return b == 0x5A; }));
  EXPECT_EQ(d.read_sectors(0, 0, 3, std::span(out).first(2048)).code(), DosError::READ_FAULT);
}

// A loop device over an image stands in for a real disk. It needs losetup
// and the right to use it; without them the test says so and is skipped.
class BlockDevice : public Disks {
 protected:
  // False means no device could be set up; device_ is then left empty and the test has to skip.
  bool attach(const std::string& image_path, const char* options = "") {
    if (!loop_.attach(image_path, options)) return false;
    device_ = loop_.path();
    return true;
  }
  void detach() {
    loop_.detach();
    device_.clear();
  }
  // Being a member of the derived class, this is destroyed before temp_, the directory with the
  // image under the device.
  test_support::LoopDevice loop_;
  std::string device_;
};

// The image declares 4096 but the device answers 512, and the device wins: sector 3 is read from
// byte 1536. The first write, with nobody holding the device, must succeed, so the refusal further
// down can be laid to the holder's O_EXCL alone.
TEST_F(BlockDevice, SectorSizeByIoctlAndAnInUseDeviceIsNeverWritten) {
  const auto bytes = pattern(64 * 1024, 4096);  // the boot sector's size must not count here
  const std::string path = image("disk.img", bytes);
  if (!attach(path)) GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  HostDisks d = disks(device_);
  const Result<unsigned> size = d.bytes_per_sector(0);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 512u);
  std::vector<std::uint8_t> buf(512);
  ASSERT_TRUE(d.read_sector(0, 3, buf).ok());
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), bytes.begin() + 3 * 512));

  std::fill(buf.begin(), buf.end(), 0x3C);
  ASSERT_TRUE(d.write_sector(0, 2, buf).ok());
  // While someone else holds the device (as a mounted filesystem does), it
  // is read but never written.
  const int holder = ::open(device_.c_str(), O_RDONLY | O_EXCL);
  ASSERT_GE(holder, 0);
  std::vector<std::uint8_t> other(512, 0x77);
  EXPECT_EQ(d.write_sector(0, 5, other).code(), DosError::WRITE_PROTECTED);
  EXPECT_TRUE(d.read_sector(0, 5, buf).ok());
  ::close(holder);

  // The image file itself now shows which writes got through: byte 1024 comes from the allowed
  // one, and byte 2560 still has its pattern value.
  detach();
  const auto after = test_support::read_file_bytes(path);
  EXPECT_EQ(after[2 * 512], 0x3C);
  EXPECT_EQ(after[5 * 512], bytes[5 * 512]);
}

TEST_F(BlockDevice, AReadOnlyDeviceIsWriteProtectedAndKeepsItsBytes) {
  const auto bytes = pattern(64 * 1024);
  const std::string path = image("ro.img", bytes);
  if (!attach(path, "-r"))
    GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  HostDisks d = disks(device_);
  std::vector<std::uint8_t> buf(512, 0x3C);
  const Status st = d.write_sector(0, 1, buf);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.code(), DosError::WRITE_PROTECTED) << st.reason();
  detach();
  EXPECT_EQ(test_support::read_file_bytes(path), bytes);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

struct OffsetCase {
  const char* text;
  std::optional<std::uint64_t> value;
};

class DriveOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DriveOffsets, AreDigitsWithAnOptionalUnitOf1024) {
  EXPECT_EQ(parse_drive_offset(GetParam().text), GetParam().value) << GetParam().text;
}

// The largest values sit right at the 64-bit limit: 16777215T is 2^64 - 2^40 and fits, while
// 16777216T is 2^64 and must be refused, not wrapped to 0. The whole text has to be used up, so a
// second letter, a blank on either side, a sign, a hex prefix or a fraction gives no value.
INSTANTIATE_TEST_SUITE_P(
    Table, DriveOffsets,
    ::testing::Values(OffsetCase{"0", 0}, OffsetCase{"4096", 4096}, OffsetCase{"63k", 63 * 1024},
                      OffsetCase{"63K", 63 * 1024}, OffsetCase{"1m", 1ULL << 20},
                      OffsetCase{"7G", 7ULL << 30}, OffsetCase{"1t", 1ULL << 40},
                      OffsetCase{"16777215T", 16777215ULL << 40},
                      OffsetCase{"18446744073709551615", ~0ULL},
                      OffsetCase{"18446744073709551616", std::nullopt},
                      OffsetCase{"16777216T", std::nullopt}, OffsetCase{"", std::nullopt},
                      OffsetCase{"K", std::nullopt}, OffsetCase{"12KB", std::nullopt},
                      OffsetCase{"-1", std::nullopt}, OffsetCase{" 5", std::nullopt},
                      OffsetCase{"5 ", std::nullopt}, OffsetCase{"0x10", std::nullopt},
                      OffsetCase{"1.5G", std::nullopt}, OffsetCase{"2P", std::nullopt}),
    [](const auto& info) { return test_support::indexed_name(info.param.text, info.index); });

struct WindowVariablesCase {
  const char* what;
  std::map<std::string, std::string> env;
  const char* problem;  // "" for none
};

class WindowVariables : public ::testing::TestWithParam<WindowVariablesCase> {};

// The variables come from the case's map through a lookup function, so the process environment is
// neither read nor changed by the lookup. No value from the lookup means the variable is unset.
TEST_P(WindowVariables, AreCheckedAtStartWithOneLineNamingTheVariable) {
  const auto& env = GetParam().env;
  const auto problem = drive_window_problem([&env](const std::string& name) {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  EXPECT_EQ(problem.value_or(""), GetParam().problem);
}

// The last case has a good drive A and a stray offset for Z: the check also looks at drives that
// have no path of their own.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowVariables,
    ::testing::Values(
        WindowVariablesCase{"none", {{"QORV_DRIVE_A", "/x.img"}}, ""},
        WindowVariablesCase{
            "a window", {{"QORV_DRIVE_B", "/x.img"}, {"QORV_DRIVE_B_OFFSET", "7G"}}, ""},
        WindowVariablesCase{
            "bad form",
            {{"QORV_DRIVE_A", "/x.img"}, {"QORV_DRIVE_A_OFFSET", "7GB"}},
            "QORV_DRIVE_A_OFFSET=7GB is not a byte offset (digits with an optional K, M, G or T)"},
        WindowVariablesCase{"without its drive",
                            {{"QORV_DRIVE_A", "/x.img"}, {"QORV_DRIVE_Z_OFFSET", "512"}},
                            "QORV_DRIVE_Z_OFFSET is set but QORV_DRIVE_Z is not"}),
    [](const auto& info) { return test_support::indexed_name(info.param.what, info.index); });

// Drive A is path with its window at offset (nothing: one that cannot be
// read); B is the same path from byte 0.
HostDisks windowed(const std::string& path, std::optional<std::uint64_t> offset) {
  // The two functions say different things with no value: from the first the drive is unset, from
  // the second its offset cannot be read. Drive B therefore gets a real 0 and not an empty
  // optional.
  return HostDisks(
      [path](int drive) -> std::optional<std::string> {
        if (drive <= 1) return path;
        return std::nullopt;
      },
      [offset](int drive) -> std::optional<std::uint64_t> { return drive == 0 ? offset : 0; });
}

class Windows : public ::testing::Test {
 protected:
  test_support::TempDir temp_;
  // Just the name; each test writes the file itself before it opens a drive on it.
  std::string path_ = temp_.file("disk.img");
};

// Each 512-byte block is filled with its own number, so a byte read tells where it came from. The
// window starts at block 3 and has 1024-byte sectors, so its sector 2 is at 1536 + 2048 = 3584,
// blocks 7 and 8. Sector 6 would start at block 15, with just 512 bytes left, and is not found.
// Drive B sees zeros at bytes 11 and 12 of block 0 and falls back to 512.
TEST_F(Windows, SectorZeroIsTheOffsetsByteAndTheBootSectorThereGivesTheSize) {
  std::vector<std::uint8_t> bytes(16 * 512);
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k / 512);
  bytes[3 * 512 + 11] = 0x00;  // the partition's boot sector: 1024-byte sectors
  bytes[3 * 512 + 12] = 0x04;
  test_support::write_file_bytes(path_, bytes);
  HostDisks d = windowed(path_, 3 * 512);
  EXPECT_EQ(d.bytes_per_sector(0).value(), 1024u);
  EXPECT_EQ(d.sector_count(0).value(), 6u);  // 13 sectors of 512 left: 6 whole of 1024
  EXPECT_EQ(d.bytes_per_sector(1).value(), 512u);
  std::vector<std::uint8_t> buf(1024);
  ASSERT_TRUE(d.read_sector(0, 2, buf).ok());
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[1023], 8);
  EXPECT_EQ(d.read_sector(0, 6, buf).code(), DosError::SECTOR_NOT_FOUND);

  // A write through the window lands at its place, and drive B, the whole
  // image, sees it.
  std::vector<std::uint8_t> out(1024, 0xEE);
  // Sector 1 of the window is at 1536 + 1024 = 2560, blocks 5 and 6. Drive B finds the new bytes
  // in its sector 5, and the blocks on either side, 4 and 7, keep theirs.
  ASSERT_TRUE(d.write_sector(0, 1, out).ok());
  std::vector<std::uint8_t> whole(512);
  ASSERT_TRUE(d.read_sector(1, 5, whole).ok());
  EXPECT_EQ(whole, std::vector<std::uint8_t>(512, 0xEE));
  const auto after = test_support::read_file_bytes(path_);
  EXPECT_EQ(after[5 * 512 - 1], 4);
  EXPECT_EQ(after[7 * 512], 7);
}

// One offset is exactly the end of the file and the other far beyond it. There is no boot sector
// to read at either, so the size is the default 512, and a write must fail instead of making the
// file longer.
TEST_F(Windows, PastTheEndHasNoSectorsAndAnUnreadableOffsetIsNotReady) {
  test_support::write_file_bytes(path_, std::vector<std::uint8_t>(4 * 512, 1));
  std::vector<std::uint8_t> buf(512);
  for (const std::uint64_t offset : {std::uint64_t{4 * 512}, std::uint64_t{1} << 40}) {
    HostDisks d = windowed(path_, offset);
    EXPECT_EQ(d.sector_count(0).value(), 0u);
    EXPECT_EQ(d.bytes_per_sector(0).value(), 512u);
    EXPECT_EQ(d.read_sector(0, 0, buf).code(), DosError::SECTOR_NOT_FOUND);
    EXPECT_EQ(d.write_sector(0, 0, buf).code(), DosError::SECTOR_NOT_FOUND);
  }
  // With an unreadable offset, a write must not fall back to byte 0: buf holds zeros, and the file
  // is checked to be all ones still.
  HostDisks bad = windowed(path_, std::nullopt);
  EXPECT_EQ(bad.bytes_per_sector(0).code(), DosError::NOT_READY);
  EXPECT_EQ(bad.write_sector(0, 0, buf).code(), DosError::NOT_READY);
  EXPECT_EQ(test_support::read_file_bytes(path_), std::vector<std::uint8_t>(4 * 512, 1));
}

// The offset needs more than 32 bits, and drive B reaches the same place by sector number
// 14680064, which needs more than 16. The file is one large hole, so just the two sectors written
// need room on the disk.
TEST_F(Windows, ReachASectorPastSevenGibibytesOfASparseImage) {
  constexpr std::uint64_t SIZE = 8ULL << 30, AT = 7ULL << 30;
  test_support::write_file_bytes(path_, {});
  if (::truncate(path_.c_str(), static_cast<off_t>(SIZE)) != 0)
    GTEST_SKIP() << "this file system has no sparse 8 GiB file";
  HostDisks d = windowed(path_, AT);
  EXPECT_EQ(d.sector_count(0).value(), (SIZE - AT) / 512);
  EXPECT_EQ(d.sector_count(1).value(), SIZE / 512);
  std::vector<std::uint8_t> out(2 * 512, 0x5C);
  ASSERT_TRUE(d.write_sectors(0, 3, 2, out).ok());
  const int fd = ::open(path_.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::uint8_t got[3] = {};
  // Reads from one byte before sector 3 of the window: that byte is still the hole's 0, and the
  // next two are the first ones written.
  EXPECT_EQ(::pread(fd, got, 3, static_cast<off_t>(AT + 3 * 512 - 1)), 3);
  ::close(fd);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 0x5C);
  EXPECT_EQ(got[2], 0x5C);
  std::vector<std::uint8_t> back(512);
  // The window's sector 4, the second one written, seen from drive B.
  ASSERT_TRUE(d.read_sectors(1, AT / 512 + 4, 1, back).ok());
  EXPECT_EQ(back, std::vector<std::uint8_t>(512, 0x5C));
}

// The run covers sectors 4 to 7 of a window that ends after 5, so two sectors are written, at
// blocks 6 and 7 of the file. failed_at counts from the start of the run: it is 2 and not the
// sector number 6. This differs from read_sectors, which gives nothing when a part of the run is
// missing.
TEST_F(Windows, ARunPastTheEndWritesTheSectorsInsideAndStopsAtTheFirstOutside) {
  test_support::write_file_bytes(path_, std::vector<std::uint8_t>(8 * 512, 1));
  HostDisks d = windowed(path_, 2 * 512);  // six sectors
  std::vector<std::uint8_t> out(4 * 512, 9);
  const SectorRun run = d.write_sectors(0, 4, 4, out);
  EXPECT_EQ(run.failed_at, 2u);
  EXPECT_EQ(run.status.code(), DosError::SECTOR_NOT_FOUND);
  const auto after = test_support::read_file_bytes(path_);
  EXPECT_EQ(after[6 * 512 - 1], 1);
  EXPECT_EQ(after[6 * 512], 9);
  EXPECT_EQ(after.back(), 9);
  EXPECT_EQ(after.size(), 8u * 512);  // never extended
  // A buffer that does not hold the run writes nothing.
  const SectorRun short_buffer = d.write_sectors(0, 0, 2, std::span(out).first(1000));
  // Two sectors need 1024 bytes and 1000 are given. The first sector would fit, but the length is
  // checked for the run as a whole, so even that one is not written.
  EXPECT_EQ(short_buffer.failed_at, 0u);
  EXPECT_EQ(short_buffer.status.code(), DosError::WRITE_FAULT);
  EXPECT_EQ(test_support::read_file_bytes(path_), after);
}

// An offset on a device must be a multiple of its sector size: 1000 is not, while 1k, or 1024, is
// two sectors of 512. The same rule holds when a drive is used without the check at start.
TEST_F(BlockDevice, AWindowOffTheDevicesSectorsIsRefusedAtStartAndNotReadyAtUse) {
  const std::string path = image("disk.img", pattern(64 * 1024));
  if (!attach(path)) GTEST_SKIP() << "cannot set up a loop device here (needs losetup and root)";
  const auto env = [this](const char* offset) {
    return [this, offset](const std::string& name) -> std::optional<std::string> {
      if (name == "QORV_DRIVE_C") return device_;
      if (name == "QORV_DRIVE_C_OFFSET") return std::string(offset);
      return std::nullopt;
    };
  };
  EXPECT_EQ(drive_window_problem(env("1000")).value_or(""),
            "QORV_DRIVE_C_OFFSET=1000 is not a multiple of the 512-byte sectors of " + device_);
  EXPECT_EQ(drive_window_problem(env("1k")), std::nullopt);
  std::vector<std::uint8_t> buf(512);
  EXPECT_EQ(windowed(device_, 1000).read_sector(0, 0, buf).code(), DosError::NOT_READY);
  HostDisks d = windowed(device_, 1024);
  // Sector 1 of the window is at byte 1024 + 512 = 1536 of the device. Of its 128 sectors the
  // window leaves out two, hence 126.
  ASSERT_TRUE(d.read_sector(0, 1, buf).ok());
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), pattern(64 * 1024).begin() + 1536));
  EXPECT_EQ(d.sector_count(0).value(), 126u);
}

}  // namespace
}  // namespace platform
