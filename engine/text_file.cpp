// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_file.h"

#include "text_line_writer.h"

namespace morvane {

void SaveText(fs::FileSystem& system, const std::string& path, std::string_view utf8) {
  // A 64 KiB buffer, since a text is small next to a map.
  TextLineWriter writer(std::size_t{64} << 10);  // a text is small next to a map
  writer.Open(system, path);
  // The UTF-8 byte order mark.
  writer.WriteBytes("\xEF\xBB\xBF");
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // Removes the CR of a CR LF line end, so such lines are not written with an extra CR.
    if (line.ends_with('\r')) line.remove_suffix(1);
    writer.WriteLine(line);
    // A text ending in LF stops the loop there and adds no empty last line.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
  }
  writer.Close();
}

}  // namespace morvane
