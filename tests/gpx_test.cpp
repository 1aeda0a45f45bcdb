// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches as a GPX file: which coordinates make a point, how names
// are written into XML, what the file holds, and that it is written safely.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpx_file.h"
#include "gpx_text.h"
#include "memory_file_system.h"
#include "morvane/io_failure.h"
#include "morvane/mismatch_list.h"

namespace morvane {
namespace {

using testing::Call;
using testing::MemoryFileSystem;

// Each case pairs coordinate text with the points expected from it. An empty list means ReadPoints
// must refuse the whole text. The cases cover these rules: latitude stays within ±90 and longitude
// within ±180. Trailing spaces are allowed. These are all refused: a trailing comma, points with
// no comma between them, a bare "55.", a leading '+', exponent form, and missing or unclosed
// parentheses.
TEST(Gpx, ReadsPointsOfDecimalLatitudeAndLongitude) {
  struct Case {
    const char* coordinates;
    std::vector<std::string> points;  // "lat lon"; none when they do not read
  };
  const Case cases[] = {
      {"(55.1,37.2),(55.3,37.4)", {"55.1 37.2", "55.3 37.4"}},
      {"(-33.868820,151.209296)", {"-33.868820 151.209296"}},
      {"(90,180),(-90,-180)", {"90 180", "-90 -180"}},
      {"(55.1,37.2)  ", {"55.1 37.2"}},
      {"", {}},
      {"(55.1;37.2)", {}},
      {"(90.5,0)", {}},
      {"(0,180.1)", {}},
      {"(55.1,37.2),", {}},
      {"(55.1,37.2)(55.3,37.4)", {}},
      {"(55.,37)", {}},
      {"(+55,37)", {}},
      {"(1e2,3)", {}},
      {"55.1,37.2", {}},
      {"(55.1,37.2", {}},
      // A list that stops in the middle of a point is refused, not shortened.
      {"(55.1,37.2),(55.3,37.4),(55.5,3", {}},
      {"(55.1,37.2),(55.3,37.4),(55.5", {}},
      {"(55.1,37.2),(55.3,37.4),(", {}},
  };
  for (const auto& c : cases) {
    std::vector<GeoPoint> points;
    const bool read = ReadPoints(c.coordinates, points);
    // ReadPoints must return true exactly when points are expected, so the empty text "" has to
    // fail.
    EXPECT_EQ(read, !c.points.empty()) << c.coordinates;
    if (!read) continue;
    std::vector<std::string> texts;
    for (const GeoPoint& point : points) {
      // lat and lon turn into std::string, so each point is compared as the text it was read from.
      // For example, "-33.868820" keeps its trailing zero and "90" stays "90".
      texts.push_back(std::string(point.lat) + " " + std::string(point.lon));
    }
    EXPECT_EQ(texts, c.points) << c.coordinates;
  }
}

// The five XML special characters become entity references. Tab survives, while other control
// bytes, the noncharacter U+FFFE and bytes that are not UTF-8 each become U+FFFD. Valid Cyrillic
// UTF-8 passes through unchanged.
TEST(Gpx, XmlTextEscapesAndReplacesWhatXmlDoesNotAllow) {
  EXPECT_EQ(XmlText("A<B & \"C\" 'D' >"), "A&lt;B &amp; &quot;C&quot; &apos;D&apos; &gt;");
  EXPECT_EQ(XmlText("a\x01z\tq"), "a\uFFFDz\tq");
  // The explicit length of 3 keeps the NUL inside the input; a plain literal would end the string
  // there.
  EXPECT_EQ(XmlText(std::string("a\0z", 3)), "a\uFFFDz");
  EXPECT_EQ(XmlText("\xEF\xBF\xBE"), "\uFFFD");      // U+FFFE
  EXPECT_EQ(XmlText("улица \xff"), "улица \uFFFD");  // not UTF-8
}

// StartMap sets the map name for the Add calls after it. After Shrink, every entry must still hold
// its map, street, label and coordinates as given.
TEST(Gpx, KeptMismatchesCostWhatTheyHold) {
  MismatchList list;
  list.StartMap("a.mp");
  list.Add("Lenina", "Pushkina", "(1,2)");
  list.StartMap("b.mp");
  // An entry whose street, label and coordinates are all empty is still kept, which makes the size
  // 3.
  list.Add("", "", "");
  list.Add("Mira", "улица Мира", "(3,4),(5,6)");
  list.Shrink();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].map, "a.mp");
  EXPECT_EQ(list[0].street, "Lenina");
  EXPECT_EQ(list[0].label, "Pushkina");
  EXPECT_EQ(list[0].coordinates, "(1,2)");
  EXPECT_EQ(list[1].map, "b.mp");
  EXPECT_EQ(list[1].street, "");
  EXPECT_EQ(list[2].label, "улица Мира");
  EXPECT_EQ(list[2].coordinates, "(3,4),(5,6)");
}

// Every GPX file starts with this head, with CRLF line ends.
const char kGpxHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<gpx version=\"1.1\" creator=\"Morvane\" xmlns=\"http://www.topografix.com/GPX/1/1\">\r\n";

// Each waypoint takes the first point of its entry, and all waypoints come before all tracks; each
// track holds every point of its entry. The "Broken" entry's coordinates do not read, so it
// appears in neither, and WriteAndClose returns 1 to match. An Add without a kind gives
// "different" with a red flag, and kSame gives "same" with a green one. The desc is "Label=" plus
// the escaped label plus the map name in parentheses.
TEST(Gpx, WaypointsThenTracks) {
  MemoryFileSystem files;
  MismatchList list;
  list.StartMap("roads.mp");
  list.Add("Lenina", "Pushkina", "(55.1,37.2),(55.3,37.4)");
  list.Add("Broken", "B", "(55.1;37.2)", NameKind::kNear);
  list.Add("A&B", "<C>", "(1,2)", NameKind::kSame);
  GpxFile gpx;
  gpx.Open(files, "/maps/m.gpx");
  EXPECT_EQ(gpx.WriteAndClose(list), 1u);
  EXPECT_EQ(files.Bytes("/maps/m.gpx"), std::string(kGpxHead) +
                                            " <wpt lat=\"55.1\" lon=\"37.2\">\r\n"
                                            "  <name>Lenina</name>\r\n"
                                            "  <desc>Label=Pushkina (roads.mp)</desc>\r\n"
                                            "  <sym>Flag, Red</sym>\r\n"
                                            "  <type>different</type>\r\n"
                                            " </wpt>\r\n"
                                            " <wpt lat=\"1\" lon=\"2\">\r\n"
                                            "  <name>A&amp;B</name>\r\n"
                                            "  <desc>Label=&lt;C&gt; (roads.mp)</desc>\r\n"
                                            "  <sym>Flag, Green</sym>\r\n"
                                            "  <type>same</type>\r\n"
                                            " </wpt>\r\n"
                                            " <trk>\r\n"
                                            "  <name>Lenina</name>\r\n"
                                            "  <type>different</type>\r\n"
                                            "  <trkseg>\r\n"
                                            "   <trkpt lat=\"55.1\" lon=\"37.2\"/>\r\n"
                                            "   <trkpt lat=\"55.3\" lon=\"37.4\"/>\r\n"
                                            "  </trkseg>\r\n"
                                            " </trk>\r\n"
                                            " <trk>\r\n"
                                            "  <name>A&amp;B</name>\r\n"
                                            "  <type>same</type>\r\n"
                                            "  <trkseg>\r\n"
                                            "   <trkpt lat=\"1\" lon=\"2\"/>\r\n"
                                            "  </trkseg>\r\n"
                                            " </trk>\r\n"
                                            "</gpx>\r\n");
  // Only the GPX file remains in the folder; nothing else is left beside it.
  EXPECT_EQ(files.Listing(), "m.gpx");
}

// The rows a window shows, in its order: the others are left out.
TEST(Gpx, WritesGivenRowsInTheirOrder) {
  // Rows {2, 0} write "Third" and then "First", and "Second" does not appear at all.
  MemoryFileSystem files;
  MismatchList list;
  list.StartMap("roads.mp");
  list.Add("First", "A", "(1,2)", NameKind::kNear);
  list.Add("Second", "B", "(3,4)");
  list.Add("Third", "C", "(5,6)");
  const std::size_t rows[] = {2, 0};
  GpxFile gpx;
  gpx.Open(files, "/maps/m.gpx");
  // Every written row's coordinates read, so the return is 0.
  EXPECT_EQ(gpx.WriteAndClose(list, rows), 0u);
  const std::string gpx_text = files.Bytes("/maps/m.gpx");
  EXPECT_EQ(gpx_text.find("Second"), std::string::npos);
  const std::size_t third = gpx_text.find("<name>Third</name>");
  const std::size_t first = gpx_text.find("<name>First</name>");
  ASSERT_NE(third, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(third, first);
  // kNear is written with a blue flag and the type "near".
  EXPECT_NE(gpx_text.find("<sym>Flag, Blue</sym>\r\n  <type>near</type>"), std::string::npos);
}

// A failure at any call leaves an earlier file as it was and nothing else,
// and names the GPX file.
TEST(Gpx, FailingWriteKeepsTheEarlierFile) {
  MismatchList list;
  list.StartMap("roads.mp");
  // The same two-point entry is added 2000 times, so the file has far more content than a single
  // entry would give.
  for (int i = 0; i < 2000; ++i) list.Add("Lenina", "Pushkina", "(55.1,37.2),(55.3,37.4)");
  // Each call the write goes through is made to fail with kDiskFull in turn, once with no earlier
  // file and once with one.
  for (const Call call : {Call::kOpenForWriting, Call::kCreateFileBeside, Call::kWriteAll,
                          Call::kClose, Call::kRename}) {
    for (const bool earlier : {false, true}) {
      MemoryFileSystem files;
      if (earlier) files.AddFile("/maps/m.gpx", "earlier");
      files.FailAt({call, 1, kDiskFull});
      try {
        GpxFile gpx;
        gpx.Open(files, "/maps/m.gpx");
        gpx.WriteAndClose(list);
        // This is reached only if no call threw.
        ADD_FAILURE() << testing::CallName(call) << " did not fail";
      } catch (const IoFailure& failure) {
        EXPECT_EQ(failure.code(), kDiskFull);
        EXPECT_EQ(failure.path(), "/maps/m.gpx");
      }
      // The listing shows that no file made beside the GPX file survives the failure.
      EXPECT_EQ(files.Listing(), earlier ? "m.gpx" : "") << testing::CallName(call);
      if (earlier) {
        EXPECT_EQ(files.Bytes("/maps/m.gpx"), "earlier");
      }
      // Every file opened during the attempt must be closed again, even on failure.
      EXPECT_EQ(files.open_files(), 0);
    }
  }
}

// KeepingMismatches passes each Found on to the report, which is why found is 1. It keeps in the
// list the street and label decoded by the code page last set through CodePage. Only one
// coordinate text is kept.
TEST(Gpx, KeepsEachMismatchDecodedByItsMapsCodePage) {
  class Nothing : public Findings {
   public:
    int found = 0;
    void Found(const Mismatch&) override { ++found; }
    void End(std::uint64_t, std::string_view) override {}
  } report;
  MismatchList list;
  KeepingMismatches keeping(report, list);
  keeping.CodePage("1250");
  // The literal is split before "dzka" because 'd' is a hex digit, and a hex escape takes every
  // hex digit that follows it.
  keeping.Found(
      {"ulica \xa3\xf3"
       "dzka",
       "\xa3\xf3"
       "dzka",
       "(51.7,19.4)", "(51.7,19.4)"});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].street, "ulica Łódzka");
  EXPECT_EQ(list[0].label, "Łódzka");
  EXPECT_EQ(list[0].coordinates, "(51.7,19.4)");
  EXPECT_EQ(report.found, 1);
}

// The same bytes under another code page are another pair of names.
TEST(Gpx, KindsOfAPairAreWorkedOutAgainUnderANewCodePage) {
  class Nothing : public Findings {
   public:
    void Found(const Mismatch&) override {}
    void End(std::uint64_t, std::string_view) override {}
  } report;
  // A null list keeps no entries, but the kinds are still counted.
  KeepingMismatches keeping(report, nullptr);
  const Mismatch pair{
      "\xa3\xf3"
      "dzka",
      "Lodzka", "(51.7,19.4)", "(51.7,19.4)"};
  keeping.CodePage("1250");  // "Łódzka"
  keeping.Found(pair);
  keeping.CodePage("1251");  // "Јуdzka"
  keeping.Found(pair);
  // By the next test's counts, by_kind is ordered same, near, different. So {0, 1, 1} means the
  // one byte pair came out near under 1250 and different under 1251.
  keeping.End(2, "m.mp_out.mp");
  EXPECT_EQ(keeping.by_kind(), (std::array<std::uint64_t, 3>{0, 1, 1}));
}

// Hidden kinds leave the report and the list, are counted, and the report
// hears of them before its end, with the count of those shown.
TEST(Gpx, HidesTheKindsNotShownAndCountsEveryKind) {
  // Heard records whether Hidden arrived while end_count was still 0, that is, before End.
  class Heard : public Findings {
   public:
    int found = 0;
    std::uint64_t end_count = 0;
    HiddenMismatches hidden;
    bool hidden_before_end = false;
    void Found(const Mismatch&) override { ++found; }
    void Hidden(const HiddenMismatches& h) override {
      hidden = h;
      hidden_before_end = end_count == 0;
    }
    void End(std::uint64_t count, std::string_view) override { end_count = count; }
  };
  const Mismatch same{"улица Мира", "ул. Мира", "(1,2)", "(1,2)"};
  const Mismatch typo{"Садовая", "Садовя", "(3,4)", "(3,4)"};
  const Mismatch different{"Ленина", "Пушкина", "(5,6)", "(5,6)"};
  // shown is the mask of kinds let through, found is how many mismatches should reach the report
  // and the list, and hidden is the mask the report should be told of.
  struct Case {
    KindMask shown;
    int found;
    KindMask hidden;
  };
  const Case cases[] = {
      {kAllKinds, 4, 0},
      {KindBit(NameKind::kNear) | KindBit(NameKind::kDifferent), 2, KindBit(NameKind::kSame)},
      {KindBit(NameKind::kDifferent), 1, KindBit(NameKind::kSame) | KindBit(NameKind::kNear)},
  };
  for (const Case& c : cases) {
    Heard report;
    MismatchList list;
    KeepingMismatches keeping(report, &list, c.shown);
    // 65001 is the UTF-8 code page, so the names decode to the same text.
    keeping.CodePage("65001");
    // Four mismatches go in: two "same" pairs, one "near" and one "different".
    for (const Mismatch* m : {&same, &same, &typo, &different}) keeping.Found(*m);
    keeping.End(4, "m.mp_out.mp");
    EXPECT_EQ(report.found, c.found);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(c.found));
    // End hands the report only the shown count, not the 4 it was given.
    EXPECT_EQ(report.end_count, static_cast<std::uint64_t>(c.found));
    // by_kind counts every kind whatever the mask: 2 same, 1 near, 1 different.
    EXPECT_EQ(keeping.by_kind(), (std::array<std::uint64_t, 3>{2, 1, 1}));
    EXPECT_EQ(keeping.hidden(), static_cast<std::uint64_t>(4 - c.found));
    EXPECT_EQ(report.hidden.kinds, c.hidden);
    EXPECT_EQ(report.hidden.total(), static_cast<std::uint64_t>(4 - c.found));
    if (c.hidden != 0) {
      EXPECT_TRUE(report.hidden_before_end);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Every kept entry's kind is one of the shown kinds.
      EXPECT_NE(c.shown & KindBit(list[i].kind), 0) << list[i].street;
    }
    // A pair met again is known by its bytes, and kept decoded all the same.
    if (c.shown == kAllKinds) {
      // list[1] is the repeated "same" pair, kept as its own entry.
      EXPECT_EQ(list[1].street, "улица Мира");
      EXPECT_EQ(list[1].label, "ул. Мира");
      EXPECT_EQ(list[1].kind, NameKind::kSame);
    }
  }
}

}  // namespace
}  // namespace morvane
