// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes and type lists through the line reader and the whole
// pass, and checks what must hold for every input, not only that nothing
// crashes. Input layout: one flag byte (bit 0: a type list follows as a
// length byte and that many bytes, else the default list; bits 1-4: the
// reader's buffer size minus one; bits 5-6: the vector level, counted among
// those the processor runs), then the map's bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cp1251.h"
#include "io_failure.h"
#include "run_log.h"
#include "text_line_reader.h"
#include "transfer_street_names.h"
#include "vector_level.h"

namespace morvane {
namespace {

constexpr std::string_view kDefaultTypes = kDefaultTypeList;
constexpr std::string_view kEnd = "[END]";

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// One folder per process, on a RAM disk when there is one.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/morvane-fuzz-XXXXXX";
    Check(::mkdtemp(name.data()) != nullptr, "scratch folder");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(name);
  }();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "write the input");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reader's rules, byte by byte, as the pass drives them: skip blanks,
// stop at the end or a Ctrl-Z, else take one line.
std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  for (;;) {
    while (i < n && bytes[i] != '\x1a' && static_cast<unsigned char>(bytes[i]) <= 0x20) ++i;
    if (i == n || bytes[i] == '\x1a') return lines;
    std::string line;
    while (i < n && bytes[i] != '\x1a') {
      const char c = bytes[i++];
      if (c == '\n') break;
      if (c == '\r' && i < n && bytes[i] == '\n') {
        ++i;
        break;
      }
      if (c != '\r') line += c;
    }
    lines.push_back(std::move(line));
  }
}

std::vector<std::string> ReaderLines(const std::string& path, std::size_t buffer_size) {
  TextLineReader reader(buffer_size);
  reader.Open(path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  Check(reader.AtEnd(), "the end stays the end");
  reader.Close();
  return lines;
}

// Splits the output at each CR LF; false when some line lacks one.
bool SplitOutput(std::string_view bytes, std::vector<std::string_view>& lines) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return false;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return true;
}

// Every line without "[END]" is copied in order; each one with it becomes
// "[END]" and a blank line, maybe after one added "StreetDesc=" line.
void CheckOutput(const std::vector<std::string>& lines, std::string_view bytes) {
  std::vector<std::string_view> out;
  Check(SplitOutput(bytes, out), "every output line ends with CR LF");
  std::size_t j = 0;
  for (const auto& line : lines) {
    if (!Contains(line, kEnd)) {
      Check(j < out.size() && out[j] == line, "a line is copied unchanged and in order");
      ++j;
      continue;
    }
    if (j + 1 < out.size() && out[j].starts_with("StreetDesc=") && out[j + 1] == kEnd) ++j;
    Check(j + 1 < out.size() && out[j] == kEnd && out[j + 1].empty(),
          "a section end becomes \"[END]\" and a blank line");
    j += 2;
  }
  Check(j == out.size(), "the output holds nothing else");
  for (std::size_t k = 0; k < out.size(); ++k) {
    Check(!Contains(out[k], "\r") && !Contains(out[k], "\n"), "no CR or LF inside a line");
    Check(!out[k].empty() || (k > 0 && out[k - 1] == kEnd), "a blank line only after [END]");
  }
}

void CheckLog(const std::vector<std::string>& log) {
  static const std::string found = Utf8ToCp1251("Найдено несовпадений: ");
  static const std::string coordinates = Utf8ToCp1251(" Координати: ");
  static const std::string result = Utf8ToCp1251("Полученый файл результата map.mp_out.mp ");
  Check(log.size() >= 3, "three closing lines");
  const std::size_t reports = log.size() - 3;
  Check(log[reports] == found + std::to_string(reports), "the count matches the report lines");
  Check(log[reports + 1].empty(), "a blank second closing line");
  Check(log[reports + 2].starts_with(result), "the closing line names the output");
  for (std::size_t k = 0; k < reports; ++k) {
    Check(Contains(log[k], coordinates), "a report line holds the coordinates caption");
  }
}

std::vector<std::string> RunPass(const std::string& path, Mode mode, std::string_view types) {
  LineListLog log;
  try {
    TransferStreetNames(path, mode, types, log);
  } catch (const IoFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    Check(false, "a readable map never fails");
  }
  return log.lines;
}

void FolderHolds(std::size_t entries, const char* what) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder())) ++count;
  Check(count == entries, what);
}

void FuzzOne(std::string_view data) {
  if (data.empty()) return;
  const auto flags = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  std::string_view types = kDefaultTypes;
  if (flags & 1) {
    if (data.empty()) return;
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(data[0]), data.size() - 1);
    types = data.substr(1, length);
    data.remove_prefix(1 + length);
  }
  const std::size_t buffer_size = 1 + ((flags >> 1) & 15);
  static const auto levels = SupportedVectorLevels();
  ForceVectorLevel(levels[((flags >> 5) & 3) % levels.size()]);

  const std::string path = (Folder() / "map.mp").string();
  const std::string output = path + "_out.mp";
  WriteFile(path, data);
  const auto lines = ReaderLines(path, buffer_size);
  Check(lines == ModelLines(data), "the reader follows the line rules");

  const auto transfer_log = RunPass(path, Mode::kTransfer, types);
  CheckLog(transfer_log);
  CheckOutput(lines, ReadFile(output));
  FolderHolds(2, "the input and the output, no temporary file");

  std::filesystem::remove(output);
  Check(RunPass(path, Mode::kScanOnly, types) == transfer_log, "both modes report the same");
  FolderHolds(1, "scan-only mode writes nothing");
}

}  // namespace
}  // namespace morvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::FuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
