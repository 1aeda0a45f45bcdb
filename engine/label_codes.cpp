// SPDX-License-Identifier: GPL-3.0-or-later
#include "label_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

// How a code is treated: a shield may be followed by a road number, a separator reads as one
// blank, kOther is only removed, and kNone is ordinary text.
enum class CodeKind { kNone, kShield, kSeparator, kOther };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

CodeKind RawCodeKind(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x01 && byte <= 0x06) return CodeKind::kShield;
  if (byte == 0x1b) return CodeKind::kOther;
  if (byte >= 0x1c && byte <= 0x1f) return CodeKind::kSeparator;
  return CodeKind::kNone;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsCodeChar(char c) {
  return IsHexDigit(c) || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z') || c == '*';
}

// Only "0x" plus one to eight hex digits is a value, so it fits in 32 bits. Anything else, such as
// "abc", is kOther. "0x05" gives 5, a shield, and "0x1b2b" is a separator.
CodeKind KindOfValue(std::string_view inside) {
  if (inside.size() < 3 || inside.size() > 10 || inside[0] != '0' ||
      (inside[1] != 'x' && inside[1] != 'X')) {
    return CodeKind::kOther;
  }
  unsigned value = 0;
  for (const char c : inside.substr(2)) {
    if (!IsHexDigit(c)) return CodeKind::kOther;
    const unsigned digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + digit;
  }
  if ((value >= 0x01 && value <= 0x06) || (value >= 0x2a && value <= 0x2f)) {
    return CodeKind::kShield;
  }
  if (value == 0x1b2b || value == 0x1b2c || (value >= 0x1c && value <= 0x1f)) {
    return CodeKind::kSeparator;
  }
  return CodeKind::kOther;
}

// The code "~[...]" at `at`, whose bytes `length` receives; kNone when the
// bytes there are not one.
CodeKind CodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  if (text[at] != '~' || at + 1 >= text.size() || text[at + 1] != '[') return CodeKind::kNone;
  // The scan stops at eleven code characters, one past the most, so an over-long run is rejected
  // without reading on.
  constexpr std::size_t kMostInside = 10;
  std::size_t end = at + 2;
  while (end < text.size() && end - at - 2 <= kMostInside && IsCodeChar(text[end])) ++end;
  const std::size_t inside = end - at - 2;
  if (inside == 0 || inside > kMostInside || end >= text.size() || text[end] != ']') {
    return CodeKind::kNone;
  }
  // For "~[0x05]" at 0, the scan ends at 6 with four characters inside and a "]" there, so length
  // is 7.
  length = end + 1 - at;
  return KindOfValue(text.substr(at + 2, inside));
}

// The code or raw code byte at `at`, as CodeAt.
CodeKind AnyCodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  // Set first: a raw byte is one byte long, and CodeAt leaves length untouched when it finds
  // nothing.
  length = 1;
  const CodeKind raw = RawCodeKind(text[at]);
  return raw != CodeKind::kNone ? raw : CodeAt(text, at, length);
}

// Whether any of eight bytes is below 0x20 or is "~": a label is tested
// eight bytes at a time, as nearly every one has no code.
bool AnyCodeByte(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // Some high bit stays set exactly when some byte is below 0x20. The XOR below turns each "~"
  // into a zero byte, which the same test then finds by subtracting 1.
  const std::uint64_t below = (word - 0x20 * kOnes) & ~word & kHigh;
  const std::uint64_t tilde = word ^ (0x7E * kOnes);
  return (below | ((tilde - kOnes) & ~tilde & kHigh)) != 0;
}

}  // namespace

bool HasDisplayCodes(std::string_view text) {
  std::size_t at = 0;
  while (at + 8 <= text.size() && !AnyCodeByte(text.data() + at)) at += 8;
  // From the first flagged word on, each byte is checked singly, since a flagged word may hold no
  // code, such as a "~" without "[".
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20) {
      if (RawCodeKind(text[at]) != CodeKind::kNone) return true;
    } else if (byte == '~') {
      std::size_t length;
      if (CodeAt(text, at, length) != CodeKind::kNone) return true;
    }
  }
  return false;
}

bool CodeRemover::Cut(std::string_view text) {
  pieces_.clear();
  // Set only by a shield, so the run right after it is its road number. Any other piece, blanks
  // included, clears it, so "~[0x05] 12" has no number.
  bool after_shield = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length;
    const CodeKind code = AnyCodeAt(text, at, length);
    if (code != CodeKind::kNone) {
      const auto kind = code == CodeKind::kSeparator ? Piece::kSeparator : Piece::kGap;
      pieces_.push_back({kind, true, text.substr(at, length)});
      after_shield = code == CodeKind::kShield;
      at += length;
      continue;
    }
    std::size_t end = at + 1;
    if (IsBlank(text[at])) {
      while (end < text.size() && IsBlank(text[end])) ++end;
      pieces_.push_back({Piece::kBlanks, false, text.substr(at, end - at)});
    } else {
      while (end < text.size() && !IsBlank(text[end]) &&
             AnyCodeAt(text, end, length) == CodeKind::kNone) {
        ++end;
      }
      const auto kind = after_shield ? Piece::kNumber : Piece::kText;
      pieces_.push_back({kind, false, text.substr(at, end - at)});
    }
    after_shield = false;
    at = end;
  }
  // A number goes when a name's word comes after it.
  bool name_after = false;
  // Walking backward, name_after turns true at the first name word. Every number before that word
  // is marked removed, and the final value says whether any name exists.
  for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
    if (piece->kind == Piece::kText) name_after = true;
    if (piece->kind == Piece::kNumber) piece->removed = name_after;
  }
  return name_after;
}

void CodeRemover::Join(std::string& out) const {
  out.clear();
  std::string_view blanks;  // the gap's blanks, when it has one run of them
  int blank_runs = 0;
  bool removed = false;    // something was taken out of the gap
  bool separated = false;  // by a separator
  for (const Piece& piece : pieces_) {
    const bool shown =
        (piece.kind == Piece::kText || piece.kind == Piece::kNumber) && !piece.removed;
    if (!shown) {
      if (piece.kind == Piece::kBlanks) {
        blanks = piece.bytes;
        ++blank_runs;
      }
      removed = removed || piece.removed;
      separated = separated || piece.kind == Piece::kSeparator;
      continue;
    }
    if (!out.empty()) {
      // Nothing was removed, so the single run of blanks between the two words is copied as it
      // was: "A   B" keeps three blanks.
      if (!removed) {
        out += blanks;
      } else if (blank_runs > 0 || separated) {
        out += ' ';
      }
    }
    out += piece.bytes;
    blanks = {};
    blank_runs = 0;
    removed = separated = false;
  }
}

void CodeRemover::Remove(std::string_view text, std::string& out) {
  Cut(text);
  Join(out);
}

std::string_view CodeRemover::AddressFromLabel(std::string_view label, std::string& storage) {
  // A label without codes comes back as the same view, uncopied. Otherwise the result points into
  // storage, which must outlive it.
  if (!HasDisplayCodes(label)) return label;
  storage.clear();
  // With no name, Join is skipped and storage stays empty, so a label of only shields and numbers
  // gives an empty street.
  if (Cut(label)) Join(storage);
  return storage;
}

std::string AddressFromLabel(std::string_view label) {
  CodeRemover remover;
  std::string storage;
  // The view may point into the local storage, so it is copied before that goes.
  return std::string(remover.AddressFromLabel(label, storage));
}

}  // namespace morvane
