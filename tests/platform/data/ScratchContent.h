/*
 * Gives a test its own content root on disk and takes it away again. The constructor creates the
 * folder, and Write, Link and Pipe place entries in it through Place, which makes the parent
 * folders first. WriteOutside fills a sibling folder instead, which the destructor removes
 * together with the root. Failed setup steps throw, so a test does not carry on with half its
 * files.
 */
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lb::testing {

// A content root made for one test in a fresh temporary folder, with files, links and pipes
// placed in it; removed with everything in it afterwards.
class ScratchContent {
 public:
  ScratchContent() {
    // mkdtemp overwrites the trailing X characters in place, so it needs a mutable buffer, and
    // root_ can be taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "lanebreaker-content-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    root_ = pattern;
  }
  // A copy would hold the same root_, and whichever object died first would delete the folder
  // under the other.
  ScratchContent(const ScratchContent&) = delete;
  ScratchContent& operator=(const ScratchContent&) = delete;
  ~ScratchContent() {
    // The error_code overloads report failure without throwing, which a destructor must not do; a
    // sibling folder that was never made counts as nothing to remove.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::remove_all(outside(), ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  // The folder beside the root, which content must not reach.
  std::filesystem::path outside() const { return root_.parent_path() / (root_.filename().string() + "-outside"); }

  void Write(std::string_view relative, std::string_view text) const { WriteFile(Place(relative), text); }
  void WriteOutside(std::string_view relative, std::string_view text) const {
    WriteFile(Prepare(outside() / relative), text);
  }
  void Link(std::string_view relative, const std::filesystem::path& target) const {
    std::filesystem::create_symlink(target, Place(relative));
  }
  void Pipe(std::string_view relative) const {
    if (::mkfifo(Place(relative).c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe");
  }

 private:
  // Pass a relative path here: joining with an absolute one would drop root_ from the result.
  std::filesystem::path Place(std::string_view relative) const { return Prepare(root_ / relative); }
  static std::filesystem::path Prepare(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    return file;
  }
  static void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

  std::filesystem::path root_;
};

}  // namespace lb::testing
