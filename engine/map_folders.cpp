// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_folders.h"

#include <algorithm>
#include <exception>

#include "file.h"
#include "morvane/map_names.h"

namespace morvane {
namespace {

class FolderWalk {
 public:
  FolderWalk(fs::FileSystem& files, MapsFound& found) : files_(files), found_(found) {}

  // Adds the maps in and below `folder`; false when it cannot be listed.
  bool Walk(const std::string& folder) {
    // A link back up to a folder being walked would lead round for ever.
    const std::string place = fs::PlaceKey(files_.Examine(folder));
    if (std::find(walking_.begin(), walking_.end(), place) != walking_.end()) return true;
    std::vector<fs::FolderEntry> entries;
    try {
      entries = files_.ListFolder(folder);
    } catch (...) {
      found_.failures.push_back(DescribeFailure(std::current_exception(), folder));
      return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::FolderEntry& a, const fs::FolderEntry& b) {
                return NameBefore(a.name, b.name);
              });
    walking_.push_back(place);
    for (const fs::FolderEntry& entry : entries) {
      const std::string path = fs::PathIn(folder, entry.name);
      if (entry.kind == fs::FileFacts::Kind::kFolder) {
        Walk(path);
      } else if (entry.kind == fs::FileFacts::Kind::kFile && IsMapName(entry.name)) {
        found_.maps.push_back(path);
      }
    }
    walking_.pop_back();
    return true;
  }

 private:
  fs::FileSystem& files_;
  MapsFound& found_;
  std::vector<std::string> walking_;  // the places of the folders open now
};

}  // namespace

MapsFound FindMaps(fs::FileSystem& files, const std::vector<std::string>& given) {
  MapsFound found;
  FolderWalk walk(files, found);
  for (const std::string& name : given) {
    if (files.Examine(name).kind != fs::FileFacts::Kind::kFolder) {
      found.maps.push_back(name);
      continue;
    }
    const std::size_t before = found.maps.size();
    if (walk.Walk(name) && found.maps.size() == before) {
      found.failures.push_back({name, std::string(kNoMapsWords), false});
    }
  }
  return found;
}

}  // namespace morvane
