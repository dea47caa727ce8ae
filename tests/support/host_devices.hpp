// Host devices that tests make and always take down again: a loop device
// over an image (losetup) and a small tmpfs mounted on a folder. Both need
// root; where they cannot be made, the test says so and is skipped.
#pragma once

#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

// A loop device attached over an image, detached when this goes.
class LoopDevice {
 public:
  LoopDevice() = default;
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  ~LoopDevice() { detach(); }
  // Attaches one (with losetup's options, such as "-r"); false when none
  // can be had here.
  bool attach(const std::string& image_path, const std::string& options = "") {
    std::FILE* p =
        ::popen(("losetup " + options + " -f --show " + image_path + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return false;
    char line[64] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    if (!got) return false;
    path_ = line;
    path_.erase(path_.find_last_not_of('\n') + 1);
    if (path_.rfind("/dev/", 0) == 0) return true;
    path_.clear();
    return false;
  }
  void detach() {
    if (path_.empty()) return;
    (void)std::system(("losetup -d " + path_ + " 2>/dev/null").c_str());
    path_.clear();
  }
  const std::string& path() const { return path_; }
  bool attached() const { return !path_.empty(); }

 private:
  std::string path_;
};

// A tmpfs of a given size on a folder, unmounted when this goes.
class SmallMount {
 public:
  SmallMount() = default;
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;
  ~SmallMount() {
    if (!on_.empty()) ::umount2(on_.c_str(), MNT_DETACH);
  }
  // size as mount takes it, such as "1m"; false when it cannot be mounted.
  bool mount(const std::string& folder, const std::string& size) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
    on_ = folder;
    return true;
  }

 private:
  std::string on_;
};

}  // namespace test_support
