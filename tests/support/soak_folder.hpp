// What the soak tests of both programs share: a temporary folder of files
// and disk images made from a seed, the PC's devices over it (files fenced
// in, drive A an image, B a read-only one, C missing, D a folder, the
// printer a file there), and the seeds and key counts of a run.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices.hpp"
#include "platform/files.hpp"
#include "tests/support/temp_dir.hpp"

namespace test_support {

// The host's files, of which only what lies inside the folder can be
// opened, so random keys never reach a file elsewhere; every open that was
// turned away is counted.
class FencedFiles : public platform::HostFiles {
 public:
  explicit FencedFiles(const std::filesystem::path& root)
      : HostFiles(root.string()), root_(std::filesystem::weakly_canonical(root)) {}
  platform::Result<int> open(const std::string& name, platform::FileAccess access) override {
    std::error_code ec;
    const auto path = std::filesystem::weakly_canonical(host_path(name), ec);
    const auto rel = path.lexically_relative(root_);
    if (ec || rel.empty() || *rel.begin() == "..") {
      ++refused;
      return platform::Failure{platform::FILE_NOT_FOUND, "outside the soak folder"};
    }
    return HostFiles::open(name, access);
  }
  int refused = 0;

 private:
  std::filesystem::path root_;
};

class SoakFolder {
 public:
  // Files of random bytes by name and size, a read-only "RO.BIN", and the
  // images.
  SoakFolder(unsigned seed, std::initializer_list<std::pair<const char*, std::size_t>> files,
             std::size_t image_bytes)
      : rng_(seed) {
    for (const auto& [name, size] : files) write_file_bytes(dir_.file(name), random_bytes(size));
    write_file_bytes(dir_.file("RO.BIN"), random_bytes(100));
    ::chmod(dir_.file("RO.BIN").c_str(), 0444);
    write_file_bytes(dir_.file("a.img"), random_bytes(image_bytes));
    write_file_bytes(dir_.file("b.img"), random_bytes(image_bytes / 4));
    ::chmod(dir_.file("b.img").c_str(), 0444);
    std::filesystem::create_directory(dir_.path() / "d.img");
  }

  platform::Devices devices() const {
    platform::Devices d;
    d.files = std::make_unique<FencedFiles>(dir_.path());
    const std::string folder = dir_.path().string();
    d.disks =
        std::make_unique<platform::HostDisks>([folder](int drive) -> std::optional<std::string> {
          if (drive > 3) return std::nullopt;
          return folder + "/" + static_cast<char>('a' + drive) + ".img";
        });
    d.printer = std::make_unique<platform::Printer>(dir_.file("printer.txt"));
    return d;
  }

 private:
  std::vector<std::uint8_t> random_bytes(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng_());
    return v;
  }
  TempDir dir_;
  std::mt19937 rng_;
};

// A number from the environment, or the fallback when it is not set.
inline unsigned long env_number(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

// The keys each seed gets (QORV_SOAK_KEYS, or a short run for CI) and the
// seeds (QORV_SOAK_SEED replays one).
struct SoakRun {
  unsigned long keys = env_number("QORV_SOAK_KEYS", 15000);
  std::vector<unsigned> seeds =
      std::getenv("QORV_SOAK_SEED") && *std::getenv("QORV_SOAK_SEED")
          ? std::vector<unsigned>{static_cast<unsigned>(env_number("QORV_SOAK_SEED", 0))}
          : std::vector<unsigned>{1, 2, 3, 4};
};

// How many entries a folder has: the soak leaves the working folder as it was.
inline std::ptrdiff_t entries_in(const std::filesystem::path& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), {});
}

}  // namespace test_support
