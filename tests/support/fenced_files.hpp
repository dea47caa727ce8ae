// The host's files for a soak test: only what lies inside the test's folder
// can be opened, so random keys never reach a file elsewhere; every open
// that was turned away is counted.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.hpp"

namespace test_support {

class FencedFiles : public platform::HostFiles {
 public:
  explicit FencedFiles(const std::filesystem::path& root)
      : HostFiles(root.string()), root_(std::filesystem::weakly_canonical(root)) {}
  int open(const std::string& name, platform::FileAccess access) override {
    std::error_code ec;
    const auto path = std::filesystem::weakly_canonical(host_path(name), ec);
    const auto rel = path.lexically_relative(root_);
    if (ec || rel.empty() || *rel.begin() == "..") {
      ++refused;
      return -1;
    }
    return HostFiles::open(name, access);
  }
  int refused = 0;

 private:
  std::filesystem::path root_;
};

// A number from the environment, or the fallback when it is not set.
inline unsigned long env_number(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

}  // namespace test_support
