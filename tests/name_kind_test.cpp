// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of mismatch on pairs of names, the street-type words they rest
// on, and the address street a label gives. Run on Linux and under Wine: both
// platforms' Unicode data must give the same answers.
#include "morvane/name_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "label_codes.h"
#include "name_text.h"
#include "street_types.h"

namespace morvane {
namespace {

constexpr NameKind kSame = NameKind::kSame;
constexpr NameKind kNear = NameKind::kNear;
constexpr NameKind kDifferent = NameKind::kDifferent;

struct Pair {
  const char* street;
  const char* label;
  NameKind kind;
};

// clang-format off
const Pair kPairs[] = {
    // Case, by Unicode's rules.
    {"УЛИЦА МИРА", "улица Мира", kSame},
    {"MAIN STREET", "main street", kSame},
    {"WEISSENBURGER", "Weißenburger", kSame},
    {"ΟΔΟΣ ΑΘΗΝΑΣ", "οδο\xcf\x82 αθηνα\xcf\x82", kSame},  // final sigma
    {"İSTİKLAL", "istiklal", kSame},
    {"Istanbul", "ıstanbul", kSame},
    {"µ-Straße", "Μ-STRASSE", kSame},  // micro sign, Greek mu
    {"Kelvin", "\xe2\x84\xaa" "elvin", kSame},  // Kelvin sign
    {"Pa\xc5\xbft", "PAST", kSame},  // long s
    {"\xc7\x85ore", "\xc7\x86ore", kSame},  // titlecase dž
    // "ё" as "е".
    {"Молодёжная", "Молодежная", kSame},
    {"ЁЛОЧНАЯ", "елочная", kSame},
    // A letter and its marks written apart.
    {"Молоде\xcc\x88жная", "Молодёжная", kSame},
    {"Nguye\xcc\x82\xcc\x83n Tra\xcc\x83i", "Nguyễn Trãi", kSame},
    // Quote marks.
    {"«Правды»", "Правды", kSame},
    {"„Кирова“", "Кирова", kSame},
    {"\"Pravdy\"", "Pravdy", kSame},
    {"O'Connell", "OConnell", kSame},
    {"Марʼяна", "Мар'яна", kSame},
    {"‘Ленина’", "“Ленина”", kSame},
    // Dashes.
    {"Санкт–Петербургская", "Санкт-Петербургская", kSame},
    {"Санкт—Петербургская", "Санкт−Петербургская", kSame},
    // Blanks.
    {"  Мира   Север ", "Мира Север", kSame},
    {"Мира\xc2\xa0Север", "Мира\tСевер", kSame},
    {"Мира Север", "МираСевер", kNear},
    // A part in brackets at the end.
    {"Мира (Северный)", "Мира", kSame},
    {"Мира [д. 5]", "Мира", kSame},
    {"Мира(Северный)", "Мира (Южный)", kSame},
    {"(Мира)", "Мира", kDifferent},
    {"Мира (Север) улица", "Мира улица", kDifferent},
    // Display codes, and the road number after a shield.
    {"~[0x05]P-23 улица Мира", "улица Мира", kSame},
    {"\x05P-23 Мира", "Мира", kSame},
    {"~[0x2f]A1 Мира", "Мира", kSame},
    {"~[0x05]P-23", "P-23", kSame},
    {"~[0x05]M-10 ~[0x05]E-105", "M-10 E-105", kSame},
    {"~[0x05]M-10 ~[0x05]E-105 Ленинградское шоссе", "Ленинградское ш.", kSame},
    {"Мира ~[0x05]P-23", "Мира P-23", kSame},
    {"Мира ~[0x05]P-23", "Мира", kDifferent},
    {"~[0x05] P-23 Мира", "P-23 Мира", kSame},
    {"Мира~[0x1e]Север", "Мира Север", kSame},
    {"~[0x1b2c]Мира~[0x1B2B]Север", "Мира Север", kSame},
    {"Мира\x1f" "Север", "Мира Север", kSame},
    {"\x1b" "Мира", "Мира", kSame},
    {"~[0x10]Мира", "Мира", kSame},
    {"Мира~[abc", "Мира", kDifferent},
    // Empty once read.
    {"", "Мира", kDifferent},
    {"Мира", "", kDifferent},
    {"", "", kDifferent},
    {"~[0x05]", "Мира", kDifferent},
    {"«»", " ", kDifferent},
    // Street types, Russian: full, short, in front, at the end, joined by
    // the dot; one side without a type.
    {"улица Ленина", "Ленина ул.", kSame},
    {"ул.Ленина", "Ленина улица", kSame},
    {"Ленина, улица", "ул Ленина", kSame},
    {"Мира", "улица Мира", kSame},
    {"проспект Мира", "пр-т Мира", kSame},
    {"просп. Мира", "Мира проспект", kSame},
    {"пр. Мира", "проспект Мира", kSame},
    {"пр. Мира", "проезд Мира", kSame},
    {"пр-д Мира", "проезд Мира", kSame},
    {"переулок Садовый", "Садовый пер.", kSame},
    {"шоссе Энтузиастов", "ш. Энтузиастов", kSame},
    {"Тверской бульвар", "Тверской б-р", kSame},
    {"площадь Победы", "пл. Победы", kSame},
    {"набережная Фонтанки", "наб. Фонтанки", kSame},
    {"Школьный тупик", "туп. Школьный", kSame},
    {"аллея Героев", "ал. Героев", kSame},
    {"улица", "ул.", kSame},
    // Two different types.
    {"проспект Мира", "проезд Мира", kDifferent},
    {"улица Мира", "проспект Мира", kDifferent},
    {"пр. Мира", "пл. Мира", kDifferent},
    {"пр-т Мира", "пр-д Мира", kDifferent},
    {"улица", "проспект", kDifferent},
    // Ukrainian, Belarusian, Bulgarian, Serbian.
    {"вулиця Шевченка", "вул. Шевченка", kSame},
    {"провулок Тихий", "Тихий пров.", kSame},
    {"проспект Перемоги", "просп. Перемоги", kSame},
    {"вуліца Леніна", "вул. Леніна", kSame},
    {"завулак Вузкі", "зав. Вузкі", kSame},
    {"праспект Незалежнасці", "пр-т Незалежнасці", kSame},
    {"улица Витоша", "ул. Витоша", kSame},
    {"булевард Витоша", "бул. Витоша", kSame},
    {"площад Славейков", "пл. Славейков", kSame},
    {"улица Кнеза Милоша", "Кнеза Милоша ул.", kSame},
    {"булевар Ослобођења", "бул. Ослобођења", kSame},
    {"ulica Kneza Miloša", "ul. Kneza Miloša", kSame},
    {"bulevar Oslobođenja", "bul. Oslobođenja", kSame},
    // Polish, Czech, Slovak, Hungarian, Croatian.
    {"ulica Długa", "ul. Długa", kSame},
    {"ul.Długa", "Długa", kSame},
    {"aleja Róż", "al. Róż", kSame},
    {"plac Zbawiciela", "pl. Zbawiciela", kSame},
    {"osiedle Tysiąclecia", "os. Tysiąclecia", kSame},
    {"ulice Karlova", "ul. Karlova", kSame},
    {"náměstí Míru", "nám. Míru", kSame},
    {"Národní třída", "Národní tř.", kSame},
    {"ulica Obchodná", "ul. Obchodná", kSame},
    {"námestie SNP", "nám. SNP", kSame},
    {"Váci utca", "Váci u.", kSame},
    {"Andrássy út", "Andrássy", kSame},
    {"Teréz körút", "Teréz krt.", kSame},
    {"Hősök tere", "Hősök tér", kSame},
    {"Váci utca", "Váci út", kDifferent},
    {"ulica Frane Petrića", "ul. Frane Petrića", kSame},
    {"Trg Bana Jelačića", "Bana Jelačića", kSame},
    // English, German.
    {"Main Street", "Main St", kSame},
    {"Park Avenue", "Park Ave", kSame},
    {"Abbey Road", "Abbey Rd", kSame},
    {"Penny Lane", "Penny Ln", kSame},
    {"Mulholland Drive", "Mulholland Dr.", kSame},
    {"Sunset Boulevard", "Sunset Blvd", kSame},
    {"Trafalgar Square", "Trafalgar Sq", kSame},
    {"Melrose Place", "Melrose Pl", kSame},
    {"St Mary Road", "St Mary Rd", kSame},
    {"Main Street", "Main Road", kDifferent},
    {"Market Place", "Market Square", kDifferent},
    {"Hauptstraße", "Hauptstr.", kSame},
    {"Hauptstrasse", "Haupt Straße", kSame},
    {"Karl-Marx-Straße", "Karl-Marx-Str.", kSame},
    {"Hauptstraße", "Haupt", kSame},
    {"Lindenallee", "Linden-Allee", kSame},
    {"Waldweg", "Wald Weg", kSame},
    {"Bahnhofstraße", "Bahnhofplatz", kDifferent},
    {"Spring", "Spring Street", kSame},
    // French, Spanish, Italian.
    {"rue de la Paix", "r. de la Paix", kSame},
    {"avenue Foch", "av. Foch", kSame},
    {"boulevard Haussmann", "bd Haussmann", kSame},
    {"place Vendôme", "pl. Vendôme", kSame},
    {"chemin Vert", "ch. Vert", kSame},
    {"impasse Rolland", "imp. Rolland", kSame},
    {"allée des Cygnes", "all. des Cygnes", kSame},
    {"quai d’Orsay", "q. d'Orsay", kSame},
    {"rue Royale", "place Royale", kDifferent},
    {"calle Mayor", "c/ Mayor", kSame},
    {"c/Mayor", "calle Mayor", kSame},
    {"avenida de América", "avda. de América", kSame},
    {"plaza Mayor", "pza. Mayor", kSame},
    {"paseo del Prado", "p.º del Prado", kSame},
    {"camino Real", "cno. Real", kSame},
    {"calle Mayor", "plaza Mayor", kDifferent},
    {"via Roma", "v. Roma", kSame},
    {"viale Trastevere", "v.le Trastevere", kSame},
    {"piazza Navona", "p.za Navona", kSame},
    {"corso Buenos Aires", "c.so Buenos Aires", kSame},
    {"largo Argentina", "l.go Argentina", kSame},
    {"vicolo Stretto", "vic. Stretto", kSame},
    {"via Roma", "viale Roma", kDifferent},
    // Typos: the shorter core of 3 letters allows none, 4 to 7 one, from 8
    // on two; a letter changed, added, dropped, or two swapped.
    {"Мира", "Мирв", kNear},
    {"Мира", "Мираа", kNear},
    {"Мира", "Мриа", kNear},
    {"Мира", "Мир", kDifferent},
    {"Мира", "Марв", kDifferent},
    {"Садовая", "Садовяа", kNear},
    {"Садовая", "Садовя", kNear},
    {"Садовая", "Садоввая", kNear},
    {"Садовая", "Садрвяа", kDifferent},
    {"Заречная", "Зоречнья", kNear},
    {"Заречная", "Зарченая", kNear},
    {"Заречная", "Зоричнья", kDifferent},
    {"Заречная", "Зарчеаня", kNear},
    {"Заречная", "Зорчеаня", kDifferent},
    // The type word is no part of the count, or of the edits.
    {"улица Садовая", "Садовя ул.", kNear},
    {"улица Мира", "улица Мир", kDifferent},
    {"проспект Мира", "проспкт Мира", kNear},
    {"проспект Мира", "проезд Мирв", kDifferent},
    // Different numbers are different streets.
    {"1-я Садовая", "2-я Садовая", kDifferent},
    {"8 Марта", "9 Марта", kDifferent},
    {"8 Марта", "8 Мрата", kNear},
    // Diacritics, those that decompose and those that do not.
    {"ul. Łódzka", "ulica Lodzka", kNear},
    {"Đakovačka", "Dakovacka", kNear},
    {"Øster", "Oster", kNear},
    {"Ærø", "Aero", kNear},
    {"Malá Strana", "Mala Strana", kNear},
    {"náměstí Míru", "namesti Miru", kNear},
    {"Майская", "Маиская", kNear},
    {"Ґрунтова", "Грунтова", kNear},
    {"Tiến", "Tien", kNear},
    {"Łódzka", "Lodzkaa", kNear},
    // Other names.
    {"улица Ленина", "Пушкина", kDifferent},
    {"Ленина", "Кирова", kDifferent},
};
// clang-format on

TEST(NameKind, PairsOfNames) {
  NameClassifier classifier;
  // The second time round, the classifier remembers pairs it met.
  for (const char* round : {"first", "second"}) {
    for (const Pair& pair : kPairs) {
      EXPECT_EQ(KindKey(classifier.Classify(pair.street, pair.label)), KindKey(pair.kind))
          << "\"" << pair.street << "\" and \"" << pair.label << "\", " << round << " round";
      // Which name is which does not count.
      EXPECT_EQ(KindKey(classifier.Classify(pair.label, pair.street)), KindKey(pair.kind))
          << "\"" << pair.label << "\" and \"" << pair.street << "\", " << round << " round";
    }
  }
}

// The reader tells where the words of a folded name are as it goes; that
// must be where they are once the end is cut.
TEST(NameKind, WordsKnownFromTheReading) {
  NameText text;
  for (const Pair& pair : kPairs) {
    for (const char* name : {pair.street, pair.label}) {
      text.Assign(name);
      const Words known = text.folded_words();
      const Words found = WordsOf(text.folded());
      EXPECT_EQ(known.first_end, found.first_end) << name;
      EXPECT_EQ(known.last_begin, found.last_begin) << name;
      EXPECT_EQ(known.joint, found.joint) << name;
    }
  }
}

TEST(NameKind, FoldedForSearch) {
  const std::pair<const char*, const char*> cases[] = {
      {"ЁЛКА", "елка"},         {"Straße", "strasse"},    {"«Мира» –  Север", "«мира» –  север"},
      {"İSTANBUL", "istanbul"}, {"Le\xcc\x81on", "léon"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldForSearch(text), folded) << text;
}

// Every form of the data file, in front, at the end and joined where it may
// be, stands for its type; the full words of two types never match.
TEST(StreetTypes, EveryFormOfTheFile) {
  const TypeFile file = ParseTypeFile(StreetTypesText());
  EXPECT_TRUE(file.problems.empty()) << file.problems.front();
  NameClassifier classifier;
  const std::string name = "Xyzw";
  for (const TypeEntry& entry : file.entries) {
    const std::string& full = entry.forms.front();
    const std::string where = entry.language + " " + entry.key + ": ";
    for (std::string form : entry.forms) {
      if (form.front() == '-') {
        form.erase(0, 1);
        EXPECT_EQ(classifier.Classify(name + form, name + " " + full), kSame) << where << form;
      }
      EXPECT_EQ(classifier.Classify(form + " " + name, full + " " + name), kSame) << where << form;
      EXPECT_EQ(classifier.Classify(name + " " + form, full + " " + name), kSame) << where << form;
      const char end = form.back();
      if (end == '.' || end == '/') {
        EXPECT_EQ(classifier.Classify(form + name, name + " " + full), kSame) << where << form;
      }
    }
    for (const TypeEntry& other : file.entries) {
      if (other.language != entry.language || other.key == entry.key) continue;
      EXPECT_EQ(classifier.Classify(full + " " + name, other.forms.front() + " " + name),
                kDifferent)
          << where << full << " against " << other.forms.front();
    }
  }
}

TEST(StreetTypes, ProblemsOfAFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"street: улица\n", "line 1: a type before any language"},
      {"[ru]\n\n# a comment\nstreet улица\n", "line 4: no colon after a key"},
      {"[ru]\nstreet: улица, , ул.\n", "line 2: an empty form"},
      {"[ru]\nstreet: улица, ул -\n", "line 2: a form with a blank: ул -"},
      {"[ru]\nstreet: улица\nstreet: ул.\n", "line 3: key street again"},
      {"[ru]\n[uk]\n[ru]\n", "line 3: language ru again"},
      {"[]\n", "line 1: no language tag in brackets"},
  };
  for (const auto& [text, problem] : cases) {
    const TypeFile file = ParseTypeFile(text);
    ASSERT_EQ(file.problems.size(), 1u) << text;
    EXPECT_EQ(file.problems.front(), problem);
  }
}

TEST(AddressFromLabel, ByteForByte) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // No codes: the label as it is.
      {"  улица  Мира ", "  улица  Мира "},
      {"~[abc Мира", "~[abc Мира"},
      {"~[] ~[0x05", "~[] ~[0x05"},
      // Codes and road numbers gone, and the blanks they leave.
      {"~[0x05]P-23 улица Мира", "улица Мира"},
      {"~[0x05]P-23 \xf3\xeb\xe8\xf6\xe0 \xcc\xe8\xf0\xe0",
       "\xf3\xeb\xe8\xf6\xe0 \xcc\xe8\xf0\xe0"},
      {"~[0x05]M-10 ~[0x05]E-105 Ленинградское шоссе", "Ленинградское шоссе"},
      {"Мира ~[0x05]P-23", "Мира P-23"},
      {"~[0x05] P-23 Мира", "P-23 Мира"},
      {"Мира~[0x1e]Север", "Мира Север"},
      {"Мира ~[0x1E] Север", "Мира Север"},
      {"Мира\x1f"
       "Север",
       "Мира Север"},
      {"Мира  ~[0x10]  Север", "Мира Север"},
      {"Мира~[0x10]Север", "МираСевер"},
      {"Мира  Север ~[0x1f]", "Мира  Север"},
      {"  ~[0x05]P-23  Мира  ", "Мира"},
      {"\x1b"
       "Мира",
       "Мира"},
      {"~[0x1b2c]Мира", "Мира"},
      {"~[*]Мира", "Мира"},
      // Nothing but codes and road numbers: no address.
      {"~[0x05]P-23", ""},
      {"\x05P-23", ""},
      {"~[0x05]M-10 ~[0x05]E-105", ""},
      {"~[0x1e]", ""},
  };
  CodeRemover remover;
  std::string storage;
  for (const auto& [label, address] : cases) {
    EXPECT_EQ(remover.AddressFromLabel(label, storage), address) << label;
    EXPECT_EQ(AddressFromLabel(label), address) << label;
  }
  // Without codes, the label's own bytes, not a copy.
  const std::string_view plain = "\xd3\xeb. \xcc\xe8\xf0\xe0";
  EXPECT_EQ(remover.AddressFromLabel(plain, storage).data(), plain.data());
}

}  // namespace
}  // namespace morvane
