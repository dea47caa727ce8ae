// The streaming search: hits across blocks and at the source's end, a
// pattern longer than what is left, cancelling, and a drive's sectors read
// in runs up to its end from a place inside a sector.
#include "qorv/transfer/byte_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/fake_disks.hpp"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes from memory, at most `most` a read, counting the reads.
class MemoryStream : public ByteStream {
 public:
  explicit MemoryStream(Bytes bytes, std::size_t from = 0, std::size_t most = 1 << 30)
      : bytes_(std::move(bytes)), at_(from), most_(most) {}
  platform::Result<std::size_t> read_next(std::span<std::uint8_t> out) override {
    ++reads;
    const std::size_t n = std::min({out.size(), bytes_.size() - at_, most_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, out.begin());
    at_ += n;
    return n;
  }
  int reads = 0;

 private:
  Bytes bytes_;
  std::size_t at_;
  std::size_t most_;
};

const SearchProgress GO_ON = [](std::uint64_t) { return true; };

// Where a plain scan finds the pattern from `from` on, or none.
std::optional<std::size_t> model_find(const Bytes& b, const Bytes& p, std::size_t from) {
  for (std::size_t k = from; k + p.size() <= b.size(); ++k)
    if (std::equal(p.begin(), p.end(), b.begin() + static_cast<std::ptrdiff_t>(k))) return k;
  return std::nullopt;
}

TEST(ByteSearch, FindsAHitAtEveryPlaceAcrossBlocksAndAtTheEnd) {
  const Bytes pattern{1, 2, 3, 4};
  for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}}) {
    for (std::size_t at = 0; at + pattern.size() <= 40; ++at) {
      Bytes src(40, 9);
      std::copy(pattern.begin(), pattern.end(), src.begin() + static_cast<std::ptrdiff_t>(at));
      MemoryStream s(src);
      const SearchResult r = search_stream(s, 1000, pattern, GO_ON, block);
      ASSERT_EQ(r.end, SearchEnd::FOUND) << block << " " << at;
      EXPECT_EQ(r.place, 1000 + at) << block;
    }
  }
}

TEST(ByteSearch, AgreesWithAPlainScanOnRepetitiveBytes) {
  Bytes src(3000);
  for (std::size_t k = 0; k < src.size(); ++k) src[k] = static_cast<std::uint8_t>(k % 5 == 0);
  for (const Bytes& p : {Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, Bytes{1, 1}, Bytes{0, 1, 0}}) {
    MemoryStream s(src, 0, 13);
    const SearchResult r = search_stream(s, 0, p, GO_ON, 11);
    const auto want = model_find(src, p, 0);
    ASSERT_EQ(r.end == SearchEnd::FOUND, want.has_value());
    if (want) {
      EXPECT_EQ(r.place, *want);
    }
  }
}

TEST(ByteSearch, APatternLongerThanWhatIsLeftIsNotFound) {
  const Bytes src{5, 6, 7};
  MemoryStream s(src);
  EXPECT_EQ(search_stream(s, 0, Bytes{6, 7, 8}, GO_ON, 2).end, SearchEnd::NOT_FOUND);
  MemoryStream longer(src);
  EXPECT_EQ(search_stream(longer, 0, Bytes{5, 6, 7, 0}, GO_ON, 64).end, SearchEnd::NOT_FOUND);
  MemoryStream empty(Bytes{});
  EXPECT_EQ(search_stream(empty, 0, Bytes{1}, GO_ON).end, SearchEnd::NOT_FOUND);
}

TEST(ByteSearch, ACancelTellsTheFirstPlaceNotYetLookedAt) {
  Bytes src(100, 0);
  src[90] = 'x';
  src[91] = 'y';
  int calls = 0;
  std::uint64_t last = 0;
  MemoryStream s(src);
  const SearchResult r = search_stream(
      s, 0, Bytes{'x', 'y'},
      [&](std::uint64_t reached) {
        last = reached;
        return ++calls < 3;
      },
      10);
  EXPECT_EQ(r.end, SearchEnd::CANCELLED);
  EXPECT_EQ(r.place, last);
  // Every place before it was looked at: going on from there finds the hit.
  MemoryStream rest(src, static_cast<std::size_t>(r.place));
  const SearchResult again = search_stream(rest, r.place, Bytes{'x', 'y'}, GO_ON, 10);
  EXPECT_EQ(again.end, SearchEnd::FOUND);
  EXPECT_EQ(again.place, 90u);
  // Memory is one block: the source was read in pieces of at most ten bytes.
  EXPECT_GE(s.reads, 3);
}

TEST(ByteSearch, ReadsADrivesSectorsInRunsToItsEndFromInsideASector) {
  test_support::FakeDisks disks;
  auto& d = disks.drives[0];
  d.sector_size = 512;
  d.bytes.assign(512 * 37 + 100, 0);  // a partial last sector is no sector
  const Bytes marker{'E', 'N', 'D'};
  std::copy(marker.begin(), marker.end(), d.bytes.begin() + 512 * 37 - 3);
  std::copy(marker.begin(), marker.end(), d.bytes.begin() + 512 * 2 + 10);

  SectorStream from_start(disks, 0, 512, 0);
  EXPECT_EQ(search_stream(from_start, 0, marker, GO_ON, 4096).place, 512u * 2 + 10);
  // From one byte past the first hit, inside the same sector: the next one.
  SectorStream next(disks, 0, 512, 512 * 2 + 11);
  const SearchResult r = search_stream(next, 512 * 2 + 11, marker, GO_ON, 4096);
  ASSERT_EQ(r.end, SearchEnd::FOUND);
  EXPECT_EQ(r.place, 512u * 37 - 3);
  SectorStream past(disks, 0, 512, 512 * 37 - 2);
  EXPECT_EQ(search_stream(past, 512 * 37 - 2, marker, GO_ON, 4096).end, SearchEnd::NOT_FOUND);
}

TEST(ByteSearch, AReadFailureIsReportedWithItsPlace) {
  test_support::FakeDisks disks;
  disks.drives[0].bytes.assign(512 * 64, 0);
  disks.fail_transfer = 2;
  disks.fail_transfer_code = 11;
  SectorStream s(disks, 0, 512, 0);
  const SearchResult r = search_stream(s, 0, Bytes{1}, GO_ON, 4096);
  EXPECT_EQ(r.end, SearchEnd::FAILED);
  EXPECT_EQ(r.place, 2u * 4096);
  EXPECT_EQ(r.failure.code(), platform::DosError::READ_FAULT);
}

}  // namespace
}  // namespace qorv
