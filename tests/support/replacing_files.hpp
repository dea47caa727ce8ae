// The host's files, with the file a dialogue has open replaced under its
// name by another one at the first positioning from the start, which the
// write dialogues of both programs make just before their confirmation
// question.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "platform/files.hpp"

namespace test_support {

class ReplacingFiles : public platform::HostFiles {
 public:
  // from is renamed to to (the name the dialogue opened).
  ReplacingFiles(const std::string& dir, std::string from, std::string to)
      : HostFiles(dir), from_(std::move(from)), to_(std::move(to)) {}
  platform::Result<std::int64_t> seek_set(int handle, std::int64_t pos) override {
    if (!done_) std::filesystem::rename(from_, to_);
    done_ = true;
    return HostFiles::seek_set(handle, pos);
  }

 private:
  std::string from_, to_;
  bool done_ = false;
};

}  // namespace test_support
