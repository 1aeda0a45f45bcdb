// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers the tests share: a scratch folder, whole-file reads and writes, and
// a stream to capture what the tool prints. Paths are UTF-8, as the engine
// takes them, on every host.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vector_level.h"

namespace morvane {

// Names the level in the tests' names and messages.
inline void PrintTo(VectorLevel level, std::ostream* os) { *os << VectorLevelName(level); }

}  // namespace morvane

namespace morvane::testing {

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const;
  // Names of everything in the folder, sorted.
  std::string Listing() const;

 private:
  std::filesystem::path path_;
};

// UTF-8 text to a path and back; a plain std::string would mean the ANSI
// code page on Windows.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// The code of the IoFailure the operation throws, or -1 when it succeeds.
int FailureCode(const std::function<void()>& operation);

// Text in Windows-1251, written as UTF-8 in the test's source.
std::string Cp(const std::string& utf8);

// `text` as a gzip file of one member for each of `parts`, cut at even
// steps; and the text of a gzip file of one member, or "(damaged)".
std::string Gzip(const std::string& text, int parts = 1);
std::string Gunzip(const std::string& bytes);

// A map of `count` streets whose address differs from their label, each
// reported as "b Координати: (1,2)": a report of count + 3 lines.
std::string MismatchingStreets(int count);

// What a terminal shows after it was sent `bytes`: its rows, each without
// trailing spaces, joined by "\n". It knows CR, LF and UTF-8 text, which is
// all the tool sends; one character takes one column.
std::string ScreenAfter(std::string_view bytes);

// A file to hand to the tool as its stdout or stderr. Unlike std::tmpfile it
// lives in the scratch folder, which works on Windows without rights to the
// drive's root.
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* file() const { return file_; }
  // Everything written so far.
  std::string Text() const;

 private:
  ScratchFolder folder_;
  std::FILE* file_;
};

// Every vector level this processor runs, for tables that run on each.
inline std::vector<VectorLevel> Levels() { return SupportedVectorLevels(); }

// Readers opened while it lives use `level`; the one before comes back after.
class ScopedVectorLevel {
 public:
  explicit ScopedVectorLevel(VectorLevel level) : before_(ActiveVectorLevel()) {
    ForceVectorLevel(level);
  }
  ~ScopedVectorLevel() { ForceVectorLevel(before_); }
  ScopedVectorLevel(const ScopedVectorLevel&) = delete;
  ScopedVectorLevel& operator=(const ScopedVectorLevel&) = delete;

 private:
  VectorLevel before_;
};

}  // namespace morvane::testing
