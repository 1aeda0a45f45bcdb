// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs of names classified a second, each as if met for the first time,
// on the mismatches bench/run.sh's map holds (map_generator.cpp: 60 % a
// name and its type word swapped, 10 % no street, the rest another name)
// and on that mix with Latin names with diacritics and typos among it; the
// same mix when every pair was met before; beside them, decoding both
// names from Windows-1251, as the report does; and the address street made
// of labels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label_codes.h"
#include "morvane/code_page.h"
#include "morvane/cp1251.h"
#include "morvane/name_kind.h"

namespace {

struct Pair {
  std::string street, label;
};

// The generator's own RNG, so that the mix is the same on every host.
class Random {
 public:
  std::uint64_t Below(std::uint64_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return (state_ >> 33) % n;
  }
  bool Percent(int p) { return Below(100) < static_cast<std::uint64_t>(p); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_ = 1;
};

const std::vector<std::string> kNames = {
    "Ленина",       "Пушкина",     "Гагарина",    "Садовая",    "Школьная",   "Лесная",
    "Молодёжная",   "Советская",   "Мира",        "Победы",     "Набережная", "Полевая",
    "Заречная",     "Луговая",     "Центральная", "Кирова",     "Чапаева",    "Горького",
    "Московская",   "Тверская",    "Береговая",   "Солнечная",  "Рабочая",    "Новая",
    "Зелёная",      "Октябрьская", "Юбилейная",   "Вокзальная", "Строителей", "Комсомольская",
    "Первомайская", "Фрунзе",      "Калинина",    "Свободы",    "Песочная",   "Заводская"};
const std::vector<std::string> kTypes = {"улица", "переулок", "проезд", "проспект",
                                         "шоссе", "бульвар",  "тупик",  "площадь"};

// As map_generator.cpp's mismatches, in UTF-8 as the report decodes them.
Pair MapPair(Random& rng) {
  const std::string& name = rng.Pick(kNames);
  const std::string& type = rng.Pick(kTypes);
  const bool type_first = rng.Percent(70);
  const std::string label = type_first ? type + " " + name : name + " " + type;
  if (rng.Percent(60)) return {type_first ? name + " " + type : type + " " + name, label};
  if (rng.Percent(10)) return {"", label};
  return {rng.Pick(kNames), label};
}

// Latin names with and without their diacritics, typos, other types.
const std::vector<Pair> kOthers = {
    {"ul. Łódzka", "ulica Lodzka"},        {"náměstí Míru", "nám. Miru"},
    {"Hauptstraße", "Hauptstr."},          {"Садовя", "улица Садовая"},
    {"Karl-Marx-Straße", "Karl Marx Str"}, {"Váci utca", "Vaci u."},
    {"ulica Długa", "ul. Dluga"},          {"Lindenallee", "Lindenalee"},
    {"rue de la Paix", "r. de la Pais"},   {"calle Mayor", "avda. Mayor"},
    {"Заречная улица", "ул. Зарчеаня"},    {"проспект Мира", "проезд Мира"},
    {"Nguyễn Trãi", "Nguyen Trai"},        {"~[0x05]P-23 улица Мира", "Мира ул."},
};

// `others_percent` of them from kOthers.
std::vector<Pair> Pairs(int others_percent) {
  Random rng;
  std::vector<Pair> pairs;
  for (int k = 0; k < 4096; ++k) {
    pairs.push_back(rng.Percent(others_percent) ? rng.Pick(kOthers) : MapPair(rng));
  }
  return pairs;
}

template <typename Call>
void ClassifyAll(benchmark::State& state, const std::vector<Pair>& pairs, Call call) {
  morvane::NameClassifier classifier;
  for (const Pair& pair : pairs) call(classifier, pair);  // the tables, and the memory
  for (auto _ : state) {
    for (const Pair& pair : pairs) benchmark::DoNotOptimize(call(classifier, pair));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}

// What a pair met anew costs: nothing remembered helps it.
void ClassifyNew(benchmark::State& state, const std::vector<Pair>& pairs) {
  ClassifyAll(state, pairs, [](morvane::NameClassifier& classifier, const Pair& pair) {
    return classifier.ClassifyNew(pair.street, pair.label);
  });
}

void BM_ClassifyMapMix(benchmark::State& state) {
  static const std::vector<Pair> pairs = Pairs(0);
  ClassifyNew(state, pairs);
}
BENCHMARK(BM_ClassifyMapMix);

void BM_ClassifyWithLatinAndTypos(benchmark::State& state) {
  static const std::vector<Pair> pairs = Pairs(30);
  ClassifyNew(state, pairs);
}
BENCHMARK(BM_ClassifyWithLatinAndTypos);

// Every pair met before: the look-up in the memory of pairs is all it costs.
void BM_ClassifyMapMixRemembered(benchmark::State& state) {
  static const std::vector<Pair> pairs = Pairs(0);
  ClassifyAll(state, pairs, [](morvane::NameClassifier& classifier, const Pair& pair) {
    return classifier.Classify(pair.street, pair.label);
  });
}
BENCHMARK(BM_ClassifyMapMixRemembered);

// The yardstick, in the same run: decoding both names from the map's
// Windows-1251, as the report does for each mismatch.
void BM_DecodeMapMix(benchmark::State& state) {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> encoded;
    for (const Pair& pair : Pairs(0)) {
      encoded.push_back({morvane::Utf8ToCp1251(pair.street), morvane::Utf8ToCp1251(pair.label)});
    }
    return encoded;
  }();
  morvane::TextDecoder decoder("1251");
  std::string street, label;
  for (auto _ : state) {
    for (const Pair& pair : pairs) {
      street.clear();
      label.clear();
      decoder.AppendUtf8(pair.street, street);
      decoder.AppendUtf8(pair.label, label);
      benchmark::DoNotOptimize(street.data());
      benchmark::DoNotOptimize(label.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(BM_DecodeMapMix);

// The usual label has no codes: the test that tells so is all it costs.
void BM_AddressFromLabel(benchmark::State& state) {
  static const std::vector<Pair> pairs = Pairs(30);
  morvane::CodeRemover remover;
  std::string storage;
  for (auto _ : state) {
    for (const Pair& pair : pairs) {
      benchmark::DoNotOptimize(remover.AddressFromLabel(pair.label, storage).data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(BM_AddressFromLabel);

}  // namespace

BENCHMARK_MAIN();
