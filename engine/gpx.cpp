// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <charconv>
#include <memory>

#include "gpx_file.h"
#include "gpx_text.h"
#include "text_line_writer.h"

namespace morvane {
namespace {

// The bytes put in place of each character that XmlAllows refuses.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A decimal number: digits, maybe a sign before them and a fraction after.
bool ReadDecimal(std::string_view text, double low, double high) {
  // Only a leading '-' is accepted, never '+'. For "-12.5": at starts at 1, the digits run to the
  // '.', then "5" ends at 5, which is the size.
  std::size_t at = text.starts_with('-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (!digits()) return false;
  // A dot needs digits after it, so "12." and ".5" are both refused.
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  // Anything left over, such as an exponent in "1e5" or a blank, refuses the number.
  if (at != text.size()) return false;
  double value = 0;
  // By now the text is only a sign, digits and a fraction, so from_chars reads all of it.
  std::from_chars(text.data(), text.data() + text.size(), value);
  // Both bounds are inclusive: "90" passes, "90.1" fails.
  return value >= low && value <= high;
}

// The UTF-8 character at `at` of well-formed UTF-8: its code point and length.
char32_t CodePointAt(std::string_view utf8, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  // The lead byte gives the length. For example, 0xD0 is below 0xE0, so the character is 2 bytes.
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // 0x7F >> length keeps the lead byte's payload bits. For 0xD0 0xB0: 0xD0 & 0x1F = 0x10, then
  // (0x10 << 6) | (0xB0 & 0x3F) = 0x430.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    // There is no bounds check, so the input must be well-formed UTF-8 and never cut inside a
    // character.
    code = (code << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
  }
  return code;
}

// What XML 1.0 allows in a document: tab, line ends, and all from the space
// on but U+FFFE and U+FFFF (surrogates are not in well-formed UTF-8).
bool XmlAllows(char32_t code) {
  // Below the space, only tab, LF and CR are allowed.
  if (code < 0x20) return code == 0x09 || code == 0x0A || code == 0x0D;
  return code != 0xFFFE && code != 0xFFFF;
}

// The caller's `line` is reused, so its room carries over from one line to the next.
void Put(TextLineWriter& writer, std::string& line, std::initializer_list<std::string_view> parts) {
  line.clear();
  for (const std::string_view part : parts) line += part;
  writer.WriteLine(line);
}

// Garmin's symbol names, one a kind, so that a map editor shows them apart.
std::string_view SymbolOf(NameKind kind) {
  switch (kind) {
    case NameKind::kSame:
      return "Flag, Green";
    case NameKind::kNear:
      return "Flag, Blue";
    case NameKind::kDifferent:
      break;
  }
  return "Flag, Red";
}

}  // namespace

void KeepingMismatches::CodePage(std::string_view value) {
  counter_.CodePage(value);
  report_.CodePage(value);
}

void KeepingMismatches::Found(const Mismatch& mismatch) {
  // A mismatch with an empty street or label is never classified; it counts as kDifferent.
  const bool named = !mismatch.street.empty() && !mismatch.label.empty();
  // With all kinds shown and no list, the kinds are left to the counter and added up at End; every
  // mismatch reaches the report.
  if (counted_only()) {
    if (named) {
      counter_.Add(mismatch.street, mismatch.label);
    } else {
      ++by_kind_[static_cast<std::size_t>(NameKind::kDifferent)];  // an empty name stays empty
    }
    report_.Found(mismatch);
    return;
  }
  const NameKind kind =
      named ? kinds_.KindOf(mismatch.street, mismatch.label) : NameKind::kDifferent;
  ++by_kind_[static_cast<std::size_t>(kind)];
  // A hidden mismatch still counts in by_kind_, but it is neither listed nor reported.
  if ((shown_ & KindBit(kind)) == 0) {
    ++hidden_count_;
    return;
  }
  if (list_ != nullptr) {
    // Decode must come before street() and label(), which give its result.
    kinds_.Decode(mismatch.street, mismatch.label);
    list_->Add(kinds_.street(), kinds_.label(), mismatch.points, kind);
  }
  report_.Found(mismatch);
}

void KeepingMismatches::End(std::uint64_t mismatches, std::string_view output_name) {
  if (counted_only()) {
    const auto counted = counter_.Finish();
    // by_kind_ is complete only after this merge.
    for (std::size_t k = 0; k < kNameKinds; ++k) by_kind_[k] += counted[k];
  }
  if (list_ != nullptr) list_->Shrink();
  if (shown_ != kAllKinds) {
    // If only kSame is shown, the other two kinds are hidden and their counts copied.
    HiddenMismatches hidden{static_cast<KindMask>(kAllKinds & ~shown_), {}};
    for (std::size_t k = 0; k < kNameKinds; ++k) {
      if (hidden.kinds & KindBit(static_cast<NameKind>(k))) hidden.by_kind[k] = by_kind_[k];
    }
    report_.Hidden(hidden);
  }
  // The report's count leaves out the hidden mismatches.
  report_.End(mismatches - hidden_count_, output_name);
}

bool ReadPoints(std::string_view coordinates, std::vector<GeoPoint>& points) {
  points.clear();
  // This strips trailing blanks and control bytes.
  while (!coordinates.empty() && static_cast<unsigned char>(coordinates.back()) <= 0x20) {
    coordinates.remove_suffix(1);  // the reader keeps a line's trailing blanks
  }
  for (std::size_t at = 0;;) {
    const std::size_t comma = coordinates.find(',', at);
    const std::size_t close = coordinates.find(')', at);
    // At the end of the text, substr gives "", so empty input and a trailing comma such as
    // "(1,2)," are refused. comma > close refuses "(1)(2,3)".
    if (coordinates.substr(at, 1) != "(" || comma == std::string_view::npos ||
        close == std::string_view::npos || comma > close) {
      return false;
    }
    // The points are views into `coordinates` and are valid only while that text is.
    const GeoPoint point{coordinates.substr(at + 1, comma - at - 1),
                         coordinates.substr(comma + 1, close - comma - 1)};
    if (!ReadDecimal(point.lat, -90, 90) || !ReadDecimal(point.lon, -180, 180)) return false;
    points.push_back(point);
    at = close + 1;
    if (at == coordinates.size()) return true;
    // Points must be joined by a bare comma; a blank between them is refused.
    if (coordinates[at] != ',') return false;
    ++at;
  }
}

std::string XmlText(std::string_view utf8) {
  // Decoding as UTF-8 first makes the text well-formed, as CodePointAt needs.
  const std::string text = TextDecoder("65001").ToUtf8(utf8);  // well-formed
  std::string xml;
  xml.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const char32_t code = CodePointAt(text, at, length);
    switch (code) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      case '\'':
        xml += "&apos;";
        break;
      default:
        // An allowed character keeps its own bytes.
        xml += XmlAllows(code) ? std::string_view(text).substr(at, length) : kReplacement;
    }
    at += length;
  }
  return xml;
}

struct GpxFile::Writer {
  // A GPX file is small next to a map: a smaller buffer does.
  TextLineWriter lines{std::size_t{64} << 10};
};

GpxFile::GpxFile() : writer_(std::make_unique<Writer>()) {}
GpxFile::~GpxFile() = default;

void GpxFile::Open(fs::FileSystem& system, const std::string& path) {
  // Open comes before WriteAndClose.
  writer_->lines.Open(system, path);
}

std::size_t GpxFile::WriteAndClose(const MismatchList& list) { return Write(list, nullptr); }

std::size_t GpxFile::WriteAndClose(const MismatchList& list, std::span<const std::size_t> rows) {
  return Write(list, &rows);
}

std::size_t GpxFile::Write(const MismatchList& list, const std::span<const std::size_t>* rows) {
  TextLineWriter& out = writer_->lines;
  std::string line;
  out.WriteLine(R"(<?xml version="1.0" encoding="UTF-8"?>)");
  out.WriteLine(
      R"(<gpx version="1.1" creator="Morvane" xmlns="http://www.topografix.com/GPX/1/1">)");
  std::vector<GeoPoint> points;
  std::size_t without = 0;
  const std::size_t count = rows != nullptr ? rows->size() : list.size();
  // When `rows` is given, it picks which entries of `list` are written, and in what order.
  const auto entry_at = [&](std::size_t i) { return list[rows != nullptr ? (*rows)[i] : i]; };
  // All waypoints first, then all tracks, as GPX 1.1 has them; within each,
  // the elements in the order its schema gives.
  for (std::size_t i = 0; i < count; ++i) {
    const MismatchList::Entry entry = entry_at(i);
    // An entry without valid points is counted here, once; the track loop below skips it without
    // counting.
    if (!ReadPoints(entry.coordinates, points)) {
      ++without;
      continue;
    }
    const std::string name = XmlText(entry.street);
    const std::string desc =
        XmlText("Label=" + std::string(entry.label) + " (" + std::string(entry.map) + ")");
    // Success in ReadPoints means there is at least one point. The coordinates need no escaping,
    // since ReadDecimal allowed only digits, '-' and '.'.
    Put(out, line, {R"( <wpt lat=")", points[0].lat, R"(" lon=")", points[0].lon, R"(">)"});
    Put(out, line, {"  <name>", name, "</name>"});
    Put(out, line, {"  <desc>", desc, "</desc>"});
    Put(out, line, {"  <sym>", SymbolOf(entry.kind), "</sym>"});
    Put(out, line, {"  <type>", KindKey(entry.kind), "</type>"});
    out.WriteLine(" </wpt>");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const MismatchList::Entry entry = entry_at(i);
    // `points` was overwritten, so each entry is parsed again.
    if (!ReadPoints(entry.coordinates, points)) continue;
    out.WriteLine(" <trk>");
    Put(out, line, {"  <name>", XmlText(entry.street), "</name>"});
    Put(out, line, {"  <type>", KindKey(entry.kind), "</type>"});
    out.WriteLine("  <trkseg>");
    for (const GeoPoint& point : points) {
      Put(out, line, {R"(   <trkpt lat=")", point.lat, R"(" lon=")", point.lon, R"("/>)"});
    }
    out.WriteLine("  </trkseg>");
    out.WriteLine(" </trk>");
  }
  out.WriteLine("</gpx>");
  // By the class's comment, Close is what puts the file in its place.
  out.Close();
  return without;
}

}  // namespace morvane
