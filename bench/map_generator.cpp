// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_generator.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "morvane/cp1251.h"

namespace morvane::bench {
namespace {

// splitmix64: small, fast, and fully specified, unlike the standard
// distributions.
class Random {
 public:
  // The state starts at the seed itself, so the same `MapOptions::seed` always yields the same
  // sequence and the same map bytes.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, n).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // True for `p` of the 100 possible values of `Below(100)`, so `Percent(3)` holds for 0, 1 and 2
  // only.
  bool Percent(unsigned p) { return Below(100) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

// Converts each word once when a `Words` is built, so the sections write Windows-1251 bytes
// without converting again.
std::vector<std::string> Cp1251List(std::initializer_list<const char*> utf8) {
  std::vector<std::string> list;
  for (const char* text : utf8) list.push_back(morvane::Utf8ToCp1251(text));
  return list;
}

// Each list is indexed by both RNGs, so reordering or resizing a list changes every map generated
// from a given seed.
struct Words {
  std::vector<std::string> names = Cp1251List(
      {"Ленина",       "Пушкина",     "Гагарина",    "Садовая",    "Школьная",   "Лесная",
       "Молодёжная",   "Советская",   "Мира",        "Победы",     "Набережная", "Полевая",
       "Заречная",     "Луговая",     "Центральная", "Кирова",     "Чапаева",    "Горького",
       "Московская",   "Тверская",    "Береговая",   "Солнечная",  "Рабочая",    "Новая",
       "Зелёная",      "Октябрьская", "Юбилейная",   "Вокзальная", "Строителей", "Комсомольская",
       "Первомайская", "Фрунзе",      "Калинина",    "Свободы",    "Песочная",   "Заводская"});
  std::vector<std::string> kinds = Cp1251List(
      {"улица", "переулок", "проезд", "проспект", "шоссе", "бульвар", "тупик", "площадь"});
  std::vector<std::string> cities = Cp1251List(
      {"Березовка", "Спасс", "Жданово", "Никольское", "Покровка", "Малино", "Дубки", "Ольховка"});
  std::vector<std::string> places =
      Cp1251List({"Почта", "Аптека", "Магазин", "Школа", "Больница", "Парк", "Кафе", "Банк"});
  std::string comment = morvane::Utf8ToCp1251("; участок дороги");
};

// Output in large blocks; in a dry run only counts. Flush before dropping it.
class Sink {
 public:
  // A null file gives the dry run: `Flush` still adds to `written_`, so `bytes()` counts exactly
  // what a real write would produce.
  explicit Sink(std::FILE* file) : file_(file) {}
  void Put(std::string_view text) {
    buffer_.append(text);
    // Writes in blocks of 1 MiB (1 << 20) or more, so `fwrite` is called far less often than
    // `Line` is.
    if (buffer_.size() >= (1u << 20)) Flush();
  }
  void Line(std::string_view text) {
    Put(text);
    Put("\r\n");
  }
  void Flush() {
    // Counted before the write, so a dry-run `Sink` with no file still advances its byte total.
    written_ += buffer_.size();
    if (file_ != nullptr && !buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      throw std::runtime_error("write failed");
    }
    buffer_.clear();
  }
  // Includes the unflushed buffer, so the size check in `Write` sees every byte put so far.
  std::uint64_t bytes() const { return written_ + buffer_.size(); }

 private:
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// Degrees in millionths, written as the usual "55.918460".
void PutDegrees(std::string& out, std::int64_t micro) {
  // The sign is written first and the magnitude formatted alone, e.g. -5 gives "-0.000005".
  if (micro < 0) {
    out += '-';
    micro = -micro;
  }
  char digits[24];
  int n = 0;
  // Emits the six fractional digits least significant first, e.g. 55918460 stores 0,6,4,8,1,9 and
  // leaves 55.
  for (int i = 0; i < 6; ++i, micro /= 10) digits[n++] = char('0' + micro % 10);
  digits[n++] = '.';
  // A do-while, so a zero integer part still writes "0" before the point.
  do {
    digits[n++] = char('0' + micro % 10);
    micro /= 10;
  } while (micro > 0);
  while (n > 0) out += digits[--n];
}

class MapWriter {
 public:
  // The wanted mismatches are spread over `street_descs` polylines with a
  // StreetDesc= line, as counted by a dry run.
  MapWriter(const MapOptions& options, Sink& sink, std::uint64_t street_descs)
      : options_(options),
        sink_(sink),
        street_descs_(street_descs),
        rng_(options.seed),
        variety_(options.seed ^ 0x5EEDull) {}

  // Until the size is reached, or exactly `sections` sections when not 0.
  MapCounts Write(std::uint64_t sections) {
    Header();
    // In size mode a section starts while fewer than `size` bytes exist, so the map overshoots by
    // at most the last section. In count mode the real run repeats the dry run's section count
    // exactly.
    while (sections == 0 ? sink_.bytes() < options_.size : counts_.sections < sections) {
      // Fires once, after section 1000 has been written, since `Section` then raises the count
      // past 1000. The road is not counted as a section or polyline, and the dry run writes it
      // too, so sizes stay comparable.
      if (options_.long_line > 0 && counts_.sections == kLongLineSection) LongLinePolyline();
      Section();
    }
    return counts_;
  }

 private:
  static constexpr std::uint64_t kLongLineSection = 1000;

  void Header() {
    sink_.Line("; Generated map for the benchmarks");
    sink_.Line("[IMG ID]");
    sink_.Line("ID=77001");
    sink_.Line("Name=" + words_.cities[0]);
    for (const char* line :
         {"Codepage=1251", "Datum=W84", "LblCoding=9", "Elevation=M", "TreSize=511",
          "RgnLimit=1024", "PreProcess=F", "Levels=3", "Level0=24", "Level1=22", "Level2=20"}) {
      sink_.Line(line);
    }
    sink_.Line("[END-IMG ID]");
    sink_.Line("");
    sink_.Line("[CITIES]");
    for (std::size_t i = 0; i < words_.cities.size(); ++i) {
      sink_.Line("City" + std::to_string(i + 1) + "=" + words_.cities[i]);
      // Cities are numbered from 1, matching the `CityIdx` range of 1 to 8 that `Polyline` draws.
      sink_.Line("RegionIdx" + std::to_string(i + 1) + "=1");
    }
    sink_.Line("[END-CITIES]");
    sink_.Line("");
  }

  void Section() {
    ++counts_.sections;
    if (rng_.Percent(3)) sink_.Line(words_.comment);
    // About 65 % polylines, 20 % POIs and 15 % polygons.
    const auto kind = rng_.Below(100);
    if (kind < 65) {
      Polyline();
    } else if (kind < 85) {
      Poi();
    } else {
      Polygon();
    }
    sink_.Line("[END]");
    sink_.Line("");
  }

  std::string Street() {
    const std::string& name = rng_.Pick(words_.names);
    const std::string& kind = rng_.Pick(words_.kinds);
    return rng_.Percent(70) ? kind + " " + name : name + " " + kind;
  }

  // The same name said another way, or another street.
  std::string OtherStreet(const std::string& label) {
    const auto space = label.find(' ');
    // Uses `variety_` rather than `rng_`, so rewording a name never shifts the layout drawn after
    // it. For example, "улица Ленина" becomes "Ленина улица".
    if (!label.empty() && space != std::string::npos && variety_.Percent(60)) {
      return label.substr(space + 1) + " " + label.substr(0, space);
    }
    if (!label.empty() && variety_.Percent(10)) return "";
    std::string other = words_.names[variety_.Below(words_.names.size())];
    // The " 2" suffix keeps the result from equalling the label, so `StreetDesc` can count it as a
    // mismatch.
    return other == label ? other + " 2" : other;
  }

  // A road of 2 to over 100 points, most of them short: many small steps
  // from a start near the map's centre. Only the first `written` points go
  // into the line when it is not 0, though all are drawn, so that the map
  // around it stays the same.
  void Coordinates(std::string_view key, std::uint64_t points, std::uint64_t written = 0) {
    line_.assign(key);
    std::size_t cut = std::string::npos;
    // Starts within 0.4° of latitude and 0.6° of longitude from the base point, in millionths.
    std::int64_t lat = 55'800'000 + std::int64_t(rng_.Below(400'000));
    std::int64_t lon = 37'400'000 + std::int64_t(rng_.Below(600'000));
    for (std::uint64_t i = 0; i < points; ++i) {
      // Records where the line ends after `written` points. If `written` reaches or exceeds
      // `points`, `cut` stays unset and the whole line is kept.
      if (i == written && written > 0) cut = line_.size();
      if (i > 0) line_ += ',';
      line_ += '(';
      PutDegrees(line_, lat);
      line_ += ',';
      PutDegrees(line_, lon);
      line_ += ')';
      // Each step moves by -400 to +400 millionths of a degree, so roads wander only slightly.
      lat += std::int64_t(rng_.Below(801)) - 400;
      lon += std::int64_t(rng_.Below(801)) - 400;
    }
    if (cut != std::string::npos) line_.resize(cut);
    sink_.Line(line_);
  }

  // 40 % get 2–9 points, 40 % get 10–49, 17 % get 50–129 and 3 % get 130–529.
  std::uint64_t RoadPoints() {
    const auto r = rng_.Below(100);
    if (r < 40) return 2 + rng_.Below(8);
    if (r < 80) return 10 + rng_.Below(40);
    if (r < 97) return 50 + rng_.Below(80);
    return 130 + rng_.Below(400);
  }

  void Polyline() {
    ++counts_.polylines;
    static const std::vector<std::string> kTypes = {
        "0x1", "0x2", "0x3",  "0x4",  "0x5",  "0x6",  "0x6",  "0x6",  "0x6", "0x7",
        "0x7", "0xa", "0x0a", "0x14", "0x16", "0x18", "0x1b", "0x1f", "0x42"};
    sink_.Line("[POLYLINE]");
    sink_.Line("Type=" + rng_.Pick(kTypes));
    const bool labelled = rng_.Percent(85);
    const std::string label = labelled ? Street() : "";
    if (labelled) sink_.Line("Label=" + label);
    if (rng_.Percent(50)) sink_.Line("EndLevel=" + std::to_string(rng_.Below(3)));
    if (rng_.Percent(40)) sink_.Line("CityName=" + rng_.Pick(words_.cities));
    if (rng_.Percent(60)) sink_.Line("CityIdx=" + std::to_string(1 + rng_.Below(8)));
    // Unique per polyline because the count was just raised. The node ids 2·id and 2·id+1 are
    // therefore unique too.
    const auto road_id = 100000 + counts_.polylines;
    sink_.Line("RoadID=" + std::to_string(road_id));
    sink_.Line("RouteParam=" + std::to_string(rng_.Below(5)) + "," + std::to_string(rng_.Below(5)) +
               ",0,0,0,0,0,0,0,0,0,0");
    // `StreetDesc` draws nothing from `rng_`, so whether it runs changes no later layout. The dry
    // run, with `street_descs_` set to 0, thus lays out the same sections as the real run.
    const bool mismatch = rng_.Percent(45) && StreetDesc(label);
    const auto points = RoadPoints();
    // Only mismatching roads are cut to `mismatch_points`. All points are still drawn, so the RNG
    // stays in step with the dry run.
    Coordinates("Data0=", points, mismatch ? options_.mismatch_points : 0);
    if (points > 10 && rng_.Percent(25)) Coordinates("Data1=", 2 + points / 4);
    sink_.Line("Nod1=0," + std::to_string(road_id * 2) + ",0");
    if (rng_.Percent(70)) {
      // The last point's index, which is `points - 1`.
      sink_.Line("Nod2=" + std::to_string(points - 1) + "," + std::to_string(road_id * 2 + 1) +
                 ",0");
    }
  }

  // Whether this one differs comes from the spread of wanted mismatches, so
  // the count is exact; how it differs comes from its own RNG, so the rest
  // of the map does not depend on it. True when it differs.
  bool StreetDesc(const std::string& label) {
    const std::uint64_t k = counts_.street_descs++;
    const std::uint64_t n = street_descs_;
    const std::uint64_t wanted = options_.mismatches;
    // Flags step k exactly when floor(k·wanted/n) increases, spreading the mismatches evenly. For
    // n = 10 and wanted = 3 this gives k = 3, 6 and 9. The increases add up to `wanted`, so that
    // many are flagged when wanted ≤ n, and all n are flagged otherwise.
    const bool differ = n > 0 && ((k + 1) * wanted / n) > (k * wanted / n);
    const std::string value = differ ? OtherStreet(label) : label;
    // An empty label still counts, since `OtherStreet` then returns a name. A rewording to ""
    // counts as well.
    if (value != label) ++counts_.mismatches;
    sink_.Line("StreetDesc=" + value);
    return value != label;
  }

  void Poi() {
    static const std::vector<std::string> kTypes = {"0x2f04", "0x2c0b", "0x2e00", "0x6400",
                                                    "0x2a00", "0x700",  "0x900"};
    sink_.Line("[POI]");
    sink_.Line("Type=" + rng_.Pick(kTypes));
    sink_.Line("Label=" + rng_.Pick(words_.places));
    if (rng_.Percent(50)) {
      sink_.Line("CityName=" + rng_.Pick(words_.cities));
      sink_.Line("StreetDesc=" + Street());
      sink_.Line("HouseNumber=" + std::to_string(1 + rng_.Below(120)));
    }
    Coordinates("Data0=", 1);
  }

  void Polygon() {
    static const std::vector<std::string> kTypes = {"0x1", "0x4e", "0x17", "0x3c", "0x50", "0x13"};
    sink_.Line("[POLYGON]");
    sink_.Line("Type=" + rng_.Pick(kTypes));
    if (rng_.Percent(40)) sink_.Line("Label=" + rng_.Pick(words_.places));
    sink_.Line("EndLevel=" + std::to_string(1 + rng_.Below(2)));
    // 80 % of polygons get 4–33 points and the rest get 4–153.
    const auto points = 4 + rng_.Below(rng_.Percent(80) ? 30 : 150);
    Coordinates("Data0=", points);
    if (rng_.Percent(20)) Coordinates("Data1=", 4 + points / 3);
  }

  // One road whose coordinate line alone is about `long_line` bytes.
  void LongLinePolyline() {
    sink_.Line("[POLYLINE]");
    sink_.Line("Type=0x1");
    sink_.Line("Label=" + words_.names[0]);
    // Each point takes 22 bytes, "(55.xxxxxx,37.xxxxxx)" plus its comma. A `long_line` of
    // 1,000,000 therefore gives 45,455 points.
    Coordinates("Data0=", options_.long_line / 22 + 1);
    sink_.Line("[END]");
    sink_.Line("");
  }

  // Held by reference, so the caller's options must outlive the writer.
  const MapOptions& options_;
  Sink& sink_;
  const std::uint64_t street_descs_;
  Random rng_;      // the map's layout
  // Seeded apart from `rng_`, so how names differ never shifts the map's layout.
  Random variety_;  // how mismatching names differ
  Words words_;
  MapCounts counts_;
  std::string line_;
};

}  // namespace

// A dry run finds how many sections make the size and how many of them have
// a StreetDesc= line; the real run then places the mismatches among those.
MapCounts WriteMap(const MapOptions& options, const std::string& path) {
  Sink dry(nullptr);
  // A `street_descs` of 0 disables mismatches. This pass only counts the sections and
  // `StreetDesc=` lines that reaching the size takes.
  const MapCounts planned = MapWriter(options, dry, 0).Write(0);

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  MapCounts counts;
  try {
    Sink sink(file);
    // Replays the same layout for exactly the planned number of sections, placing the wanted
    // mismatches among the counted lines.
    counts = MapWriter(options, sink, planned.street_descs).Write(planned.sections);
    sink.Flush();
    counts.bytes = sink.bytes();
  } catch (...) {
    // Closes the file on a failed write, then rethrows the original error.
    std::fclose(file);
    throw;
  }
  // Buffered data can still fail to reach the file at close, so this error is reported too.
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
  return counts;
}

}  // namespace morvane::bench
