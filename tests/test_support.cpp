// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "morvane/cp1251.h"
#include "morvane/io_failure.h"

namespace morvane::testing {

// Tries up to 100 random names under the temp folder; create_directory returns false for a name
// already taken, so that attempt moves on, and after 100 misses the constructor throws.
ScratchFolder::ScratchFolder() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("morvane-test-" + std::to_string(seed()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

// Gives the owner full permissions back first, so remove_all can enter a folder a test made
// unreadable; errors are ignored so the destructor does not throw.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// The name goes through UTF-8 path conversion both ways, so non-ASCII names keep their bytes
// whatever the native path encoding.
std::string ScratchFolder::File(const std::string& name) const {
  return Utf8FromPath(path_ / PathFromUtf8(name));
}

// File names sorted by bytes and joined with single spaces; an empty folder gives an empty string.
std::string ScratchFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(Utf8FromPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  // Building from a u8string makes the path read the bytes as UTF-8 rather than the native narrow
  // encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Opens in binary and truncates, so the file holds exactly `bytes`; a failed open or write
  // throws.
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the code of an IoFailure thrown by `operation`, or -1 when it returns normally; any
// other exception passes through.
int FailureCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const IoFailure& failure) {
    return failure.code();
  }
  return -1;
}

std::string Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// Splits the text into about `parts` pieces and compresses each as its own gzip member (16 +
// MAX_WBITS asks for the gzip wrapper), concatenated. With 10 bytes and 3 parts the step is 4,
// giving members of 4, 4 and 2 bytes; empty text yields no member at all.
std::string Gzip(const std::string& text, int parts) {
  std::string out;
  const std::size_t step = text.size() / parts + 1;
  for (std::size_t at = 0; at < text.size(); at += step) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::runtime_error("deflateInit2");
    }
    const std::string part = text.substr(at, step);
    // deflateBound sizes the buffer so a single deflate call with Z_FINISH must reach
    // Z_STREAM_END.
    std::string member(deflateBound(&stream, part.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
    stream.avail_in = static_cast<uInt>(part.size());
    stream.next_out = reinterpret_cast<Bytef*>(member.data());
    stream.avail_out = static_cast<uInt>(member.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    member.resize(stream.total_out);
    deflateEnd(&stream);
    out += member;
  }
  return out;
}

// Inflates into a 4096-byte buffer while inflate reports Z_OK. The text is returned only when the
// stream ended and every input byte was consumed; a stream cut short or bytes after its end give
// "(damaged)".
std::string Gunzip(const std::string& bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  char buffer[4096];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - stream.avail_out);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? text : "(damaged)";
}

// `count` copies of one polyline whose Label and StreetDesc differ, each with a Data0 point; a
// count of 0 gives an empty map.
std::string MismatchingStreets(int count) {
  const std::string street =
      "[POLYLINE]\r\nType=0x6\r\nLabel=a\r\nStreetDesc=b\r\nData0=(1,2)\r\n[END]\r\n";
  std::string map;
  map.reserve(street.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) map += street;
  return map;
}

// Replays bytes as a terminal would: '\r' returns to column 0 so later characters overwrite, and
// '\n' starts a new row. Each UTF-8 character, a lead byte plus its 10xxxxxx continuation bytes,
// fills one column, and gaps are padded with spaces. Rows lose trailing spaces and are joined by
// "\n", so "abc\rX" shows "Xbc".
std::string ScreenAfter(std::string_view bytes) {
  std::vector<std::vector<std::string>> rows(1);  // characters of each row
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      column = 0;
    } else if (bytes[i] == '\n') {
      rows.emplace_back();
      column = 0;
    } else {
      std::size_t end = i + 1;
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
      auto& row = rows.back();
      if (row.size() <= column) row.resize(column + 1, " ");
      row[column++] = std::string(bytes.substr(i, end - i));
      i = end - 1;
    }
  }
  std::string screen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string text;
    for (const auto& character : rows[r]) text += character;
    text.erase(text.find_last_not_of(' ') + 1);
    screen += (r == 0 ? "" : "\n") + text;
  }
  return screen;
}

// "w+b" creates or empties the file for both reading and writing; the constructor throws if it
// cannot be opened.
CapturedStream::CapturedStream() : file_(std::fopen(folder_.File("stream").c_str(), "w+b")) {
  if (file_ == nullptr) throw std::runtime_error("cannot open a stream file");
}

CapturedStream::~CapturedStream() { std::fclose(file_); }

std::string CapturedStream::Text() const {
  // Flushes first, because ReadBytes opens the file again by path and would otherwise miss bytes
  // still buffered in file_.
  std::fflush(file_);
  return ReadBytes(folder_.File("stream"));
}

}  // namespace morvane::testing
