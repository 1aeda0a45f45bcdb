// Helpers the tests share: a scratch folder and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>

namespace morvane::testing {

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of everything in the folder, sorted.
  std::string Listing() const;

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Text in Windows-1251, written as UTF-8 in the test's source.
std::string Cp(const std::string& utf8);

}  // namespace morvane::testing
