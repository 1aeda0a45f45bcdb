// SPDX-License-Identifier: GPL-3.0-or-later
// The table both windows' lists draw: columns, cells, sorting, the filters
// by kind and by text, and the copied text, over a small run and a big one.
#include "morvane/mismatch_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"
#include "morvane/table_save.h"

namespace morvane {
namespace {

constexpr NameKind kSame = NameKind::kSame;
constexpr NameKind kNear = NameKind::kNear;
constexpr NameKind kDifferent = NameKind::kDifferent;
using Column = MismatchTable::Column;

// Two maps; ties on every column, so that a sort that is not stable shows.
MismatchList SmallRun() {
  // Rows 0 to 2 fall under b.mp and rows 3 to 5 under a.mp; each StartMap names the map for the
  // Adds after it. The row numbers are the insertion order, in which the expected orders below are
  // written.
  MismatchList list;
  list.StartMap("b.mp");
  list.Add("Мира", "мира ул.", "(55.75,37.61),(55.76,37.62)", kSame);          // 0
  list.Add("Ленина", "Ленинa", "(56.1,38.2)", kNear);                          // 1
  list.Add("Молодёжная", "Садовая", "(-3.5,-60.25),(1,2),(3,4)", kDifferent);  // 2
  list.StartMap("a.mp");
  // Empty coordinates give no points and no first point, and put the row first in an ascending
  // coordinate sort.
  list.Add("ленина", "Кирова", "", kDifferent);           // 3
  list.Add("Садовая", "САДОВАЯ", "(55.75,37.5)", kSame);  // 4
  // A pair that is not numbers still counts as a point but gives no first point.
  list.Add("Мира", "Mira", "(bad,1)", kDifferent);        // 5
  return list;
}

std::vector<std::uint32_t> Shown(const MismatchTable& table) {
  return {table.Shown().begin(), table.Shown().end()};
}

// The map column appears only when the second argument is true, placed between the label and the
// points.
TEST(MismatchTableTest, ColumnsShowTheMapOnlyForSeveralMaps) {
  const MismatchList list = SmallRun();
  const std::vector<Column> one = {Column::kKind, Column::kStreet, Column::kLabel, Column::kPoints,
                                   Column::kCoordinates};
  EXPECT_EQ(MismatchTable(list, false).Columns(), one);
  const std::vector<Column> several = {Column::kKind, Column::kStreet, Column::kLabel,
                                       Column::kMap,  Column::kPoints, Column::kCoordinates};
  EXPECT_EQ(MismatchTable(list, true).Columns(), several);
}

// The points cell counts the parenthesised pairs: three in row 2, none in row 3. The coordinates
// cell and FirstPoint both give the first pair as "latitude, longitude".
TEST(MismatchTableTest, CellsAndFirstPoint) {
  const MismatchList list = SmallRun();
  const MismatchTable table(list, true);
  ASSERT_EQ(table.RowCount(), 6u);
  EXPECT_EQ(table.Cell(2, Column::kKind), "различны");
  EXPECT_EQ(table.Cell(1, Column::kKind), "похоже на опечатку");
  EXPECT_EQ(table.Cell(0, Column::kKind), "одинаковы при чтении");
  EXPECT_EQ(table.Cell(2, Column::kStreet), "Молодёжная");
  EXPECT_EQ(table.Cell(2, Column::kLabel), "Садовая");
  EXPECT_EQ(table.Cell(2, Column::kMap), "b.mp");
  EXPECT_EQ(table.Cell(3, Column::kMap), "a.mp");
  EXPECT_EQ(table.Cell(2, Column::kPoints), "3");
  EXPECT_EQ(table.Cell(3, Column::kPoints), "0");
  EXPECT_EQ(table.Cell(2, Column::kCoordinates), "-3.5, -60.25");
  EXPECT_EQ(table.FirstPoint(0), "55.75, 37.61");
  // No coordinates, or a first point that is not one: nothing to copy.
  EXPECT_EQ(table.FirstPoint(3), "");
  EXPECT_EQ(table.FirstPoint(5), "");
}

TEST(MismatchTableTest, FirstPointDoesNotNeedTheLaterPoints) {
  MismatchList list;
  // The first pair is read even though the second one is broken.
  list.Add("A", "B", "(10.5,20.25),(oops)");
  list.Add("A", "B", "(91,20)");
  const MismatchTable table(list, false);
  EXPECT_EQ(table.FirstPoint(0), "10.5, 20.25");
  EXPECT_EQ(table.FirstPoint(1), "");
}

struct SortCase {
  Column column;
  bool ascending;
  std::vector<std::uint32_t> order;
};

// Ties keep insertion order in both directions. By kind ascending, the same rows 0 and 4 come
// first, then near row 1, then different rows 2, 3 and 5; descending moves the groups but leaves
// 2, 3 and 5 in order. By coordinates ascending, rows 3 and 5 have no point, -3.5 comes before
// 55.75, and rows 4 and 0 share 55.75 and are split by longitude, 37.5 before 37.61.
TEST(MismatchTableTest, SortsByEachColumnBothWaysKeepingTiesInOrder) {
  const MismatchList list = SmallRun();
  // clang-format off
  const SortCase cases[] = {
      {Column::kKind, true, {0, 4, 1, 2, 3, 5}},
      {Column::kKind, false, {2, 3, 5, 1, 0, 4}},
      // Folded: "ленина" ties with "Ленина", "Мира" with "Мира".
      {Column::kStreet, true, {1, 3, 0, 5, 2, 4}},
      {Column::kStreet, false, {4, 2, 0, 5, 1, 3}},
      // Latin before Cyrillic; "Садовая" and "САДОВАЯ" by their folded text.
      {Column::kLabel, true, {5, 3, 1, 0, 2, 4}},
      {Column::kLabel, false, {2, 4, 0, 1, 3, 5}},
      {Column::kMap, true, {3, 4, 5, 0, 1, 2}},
      {Column::kMap, false, {0, 1, 2, 3, 4, 5}},
      {Column::kPoints, true, {3, 1, 4, 5, 0, 2}},
      {Column::kPoints, false, {2, 0, 1, 4, 5, 3}},
      // No point first; then by latitude, then longitude; numbers, not text.
      {Column::kCoordinates, true, {3, 5, 2, 4, 0, 1}},
      {Column::kCoordinates, false, {1, 0, 4, 2, 3, 5}},
  };
  // clang-format on
  for (const SortCase& c : cases) {
    // A fresh table for each case, so no earlier sort decides the ties.
    MismatchTable table(list, true);
    table.Sort(c.column, c.ascending);
    EXPECT_EQ(Shown(table), c.order) << MismatchTable::Header(c.column) << " " << c.ascending;
  }
}

// The street sort descending gives 4 2 0 5 1 3. The kind sort then keeps that order within each
// kind: same 4 0, near 1, different 2 5 3.
TEST(MismatchTableTest, SortOnSortKeepsTheFormerOrderForTies) {
  const MismatchList list = SmallRun();
  MismatchTable table(list, true);
  table.Sort(Column::kStreet, false);
  table.Sort(Column::kKind, true);
  EXPECT_EQ(Shown(table), (std::vector<std::uint32_t>{4, 0, 1, 2, 5, 3}));
}

TEST(MismatchTableTest, CountsAndCaptionsOfTheKinds) {
  const MismatchList list = SmallRun();
  MismatchTable table(list, true);
  table.ShowKind(kDifferent, false);
  table.Search("мира");
  // The counts are of all rows, whatever is shown.
  EXPECT_EQ(table.KindCount(kSame), 2u);
  EXPECT_EQ(table.KindCount(kNear), 1u);
  EXPECT_EQ(table.KindCount(kDifferent), 3u);
  // Captions start with a capital letter and add the count in parentheses.
  EXPECT_EQ(table.KindCaption(kSame), "Одинаковы при чтении (2)");
  EXPECT_EQ(table.KindCaption(kNear), "Похоже на опечатку (1)");
  EXPECT_EQ(table.KindCaption(kDifferent), "Различны (3)");
}

struct FilterCase {
  bool same, near, different;
  const char* search;
  std::vector<std::uint32_t> shown;
};

// Each case starts a fresh table, sets the search and then the three kind switches. A row is shown
// only when it passes both filters.
TEST(MismatchTableTest, FiltersByKindAndText) {
  const MismatchList list = SmallRun();
  // clang-format off
  const FilterCase cases[] = {
      {true, true, true, "", {0, 1, 2, 3, 4, 5}},
      {false, true, true, "", {1, 2, 3, 5}},
      {true, false, true, "", {0, 2, 3, 4, 5}},
      {true, true, false, "", {0, 1, 4}},
      {false, false, false, "", {}},
      // Case folded; in either name.
      {true, true, true, "МИРА", {0, 5}},
      {true, true, true, "садов", {2, 4}},
      {true, true, true, "mira", {5}},
      // "ё" and "е" find each other.
      {true, true, true, "молодеж", {2}},
      {true, true, true, "МОЛОДЁЖ", {2}},
      // Not across the two names joined.
      {true, true, true, "наяСад", {}},
      // Both filters at once.
      {true, false, false, "ленин", {}},
      {false, true, true, "ленин", {1, 3}},
      {false, false, true, "ленин", {3}},
  };
  // clang-format on
  for (const FilterCase& c : cases) {
    MismatchTable table(list, true);
    table.Search(c.search);
    table.ShowKind(kSame, c.same);
    table.ShowKind(kNear, c.near);
    table.ShowKind(kDifferent, c.different);
    EXPECT_EQ(Shown(table), c.shown) << c.same << c.near << c.different << " " << c.search;
    // KindShown reports the switch as it was set.
    EXPECT_EQ(table.KindShown(kNear), c.near);
  }
}

// Sorted by coordinates descending, the rows are 1 0 4 2 3 5. Hiding the same kind drops 0 and 4
// without resorting, and clearing the search brings every row back in that sorted order.
TEST(MismatchTableTest, FiltersKeepTheSortAndCellsFollowTheRowsShown) {
  const MismatchList list = SmallRun();
  MismatchTable table(list, true);
  table.Sort(Column::kCoordinates, false);
  table.ShowKind(kSame, false);
  EXPECT_EQ(Shown(table), (std::vector<std::uint32_t>{1, 2, 3, 5}));
  // Index turns a shown row into the list's index: shown row 1 is list row 2.
  EXPECT_EQ(table.Index(1), 2u);
  EXPECT_EQ(table.Cell(1, Column::kStreet), "Молодёжная");
  table.Search("Ленин");
  table.ShowKind(kSame, true);
  EXPECT_EQ(Shown(table), (std::vector<std::uint32_t>{1, 3}));
  table.Search("");
  EXPECT_EQ(Shown(table), (std::vector<std::uint32_t>{1, 0, 4, 2, 3, 5}));
}

// RowsText takes positions in the shown order, not list indexes: after this sort, position 4 is
// list row 6 and position 0 is list row 2. Rows come out in shown order, a repeated one once and
// one past the end not at all, with tabs and line breaks in names turned to spaces.
TEST(MismatchTableTest, RowsTextIsTabSeparatedUnderAHeaderInTheOrderShown) {
  MismatchList list = SmallRun();
  list.Add("Tab\there", "Line\nend", "(1.5,2.5)", kNear);
  MismatchTable table(list, false);
  table.Sort(Column::kKind, false);  // 2 3 5 1 6 0 4
  const std::size_t rows[] = {4, 0, 0, 99};
  EXPECT_EQ(table.RowsText(rows),
            "Вид\tУлица в адресе\tПодпись\tТочек\tКоординаты\n"
            "различны\tМолодёжная\tСадовая\t3\t-3.5, -60.25\n"
            "похоже на опечатку\tTab here\tLine end\t1\t1.5, 2.5\n");
  // No rows still give the header line.
  EXPECT_EQ(table.RowsText({}), "Вид\tУлица в адресе\tПодпись\tТочек\tКоординаты\n");
}

// Searching and sorting a table with no rows must not fail, and the caption counts zero.
TEST(MismatchTableTest, EmptyRun) {
  const MismatchList list;
  MismatchTable table(list, false);
  table.Search("мира");
  table.Sort(Column::kStreet, true);
  EXPECT_EQ(table.RowCount(), 0u);
  EXPECT_EQ(table.KindCaption(kDifferent), "Различны (0)");
}

TEST(MismatchTableTest, TitleNamesTheMapOrHowManyRan) {
  EXPECT_EQ(TableTitle("roads.mp", 1), "Несовпадения: roads.mp");
  EXPECT_EQ(TableTitle("", 0), "Несовпадения");
  // The noun follows the count: 21 and 101 take one form, 2, 4 and 22 another, and 5, 11, 12 and
  // 111 the third, as Russian counting does.
  const std::pair<std::size_t, const char*> counts[] = {
      {2, "2 карты"},   {4, "4 карты"},   {5, "5 карт"},     {11, "11 карт"},   {12, "12 карт"},
      {21, "21 карта"}, {22, "22 карты"}, {111, "111 карт"}, {101, "101 карта"}};
  for (const auto& [maps, words] : counts) {
    EXPECT_EQ(TableTitle("x.mp", maps), std::string("Несовпадения: ") + words) << maps;
  }
  EXPECT_EQ(CopiedText("55.75, 37.61"), "Скопировано: 55.75, 37.61");
}

// A run of 100,000 mismatches: the same answers when every column and
// filter has many rows to work through.
TEST(MismatchTableTest, HundredThousandRows) {
  constexpr std::uint32_t kRows = 100'000;
  MismatchList list;
  const NameKind kinds[] = {kSame, kNear, kDifferent};
  for (std::uint32_t i = 0; i < kRows; ++i) {
    // 7919 is prime, so it shares no factor with 1000. n therefore runs through all thousand
    // values in each block of a thousand i; for example, i = 1 gives 919.
    const std::uint32_t n = (i * 7919) % 1000;  // a thousand names, each a hundred times
    // Labels alternate in case by the parity of i, so the search must fold case to find both.
    list.Add("Улица " + std::to_string(n), (i % 2 ? "УЛИЦА " : "улица ") + std::to_string(i),
             "(" + std::to_string(n % 90) + ".5," + std::to_string(i % 180) + ")", kinds[i % 3]);
  }
  MismatchTable table(list, false);
  // Kinds go by i % 3: the 33,334 multiples of 3 below 100,000 are the same kind, and each other
  // kind gets 33,333.
  EXPECT_EQ(table.KindCount(kSame), 33'334u);
  EXPECT_EQ(table.KindCount(kDifferent), 33'333u);

  table.Sort(Column::kStreet, true);
  ASSERT_EQ(table.RowCount(), kRows);
  for (std::size_t row = 1; row < kRows; ++row) {
    const std::string before = table.Cell(row - 1, Column::kStreet);
    const std::string after = table.Cell(row, Column::kStreet);
    // Every street shares one prefix and differs only in its digits, so a plain byte comparison
    // can check the sort. Equal streets must keep their list order.
    ASSERT_LE(before, after) << row;
    if (before == after) {
      ASSERT_LT(table.Index(row - 1), table.Index(row)) << row;
    }
  }

  table.ShowKind(kNear, false);
  table.Search("улица 4");  // the labels "улица 4", "улица 4x", ... and streets 4, 4x, 4xx
  std::size_t expected = 0;
  // Counts the rows the search should find, using the same formulas the rows were built with, and
  // leaves out the hidden near kind.
  for (std::uint32_t i = 0; i < kRows; ++i) {
    const std::uint32_t n = (i * 7919) % 1000;
    const bool found = std::to_string(n).starts_with('4') || std::to_string(i).starts_with('4');
    if (found && kinds[i % 3] != kNear) ++expected;
  }
  EXPECT_EQ(table.RowCount(), expected);
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    ASSERT_NE(list[table.Index(row)].kind, kNear);
  }
}

// Keeps what a window would show.
class ShellStub : public WindowShell {
 public:
  // NewReport gives no report, and Shown returns the path unchanged; only errors and notes are
  // kept.
  void AppendLine(std::string_view) override {}
  std::unique_ptr<Findings> NewReport() override { return nullptr; }
  void ShowError(std::string_view utf8) override { errors.emplace_back(utf8); }
  void ShowInformation(std::string_view utf8) override { notes.emplace_back(utf8); }
  std::string Shown(const std::string& path) override { return path; }
  std::vector<std::string> errors, notes;
};

// The rows a list shows, saved by its button: those alone, in their order,
// refused where the menu's save of the whole run is.
TEST(MismatchTableTest, SavesTheRowsShownAsGpx) {
  // Rows here are list indexes, written in the order given, so row 4 comes before row 2. Each name
  // carries its map in the description, and rows 0 and 5 were not given.
  testing::MemoryFileSystem files;
  RunOutcome run;
  run.maps = {"/maps/b.mp", "/maps/a.mp"};
  run.mismatches = SmallRun();
  ShellStub shell;
  // Rows 4 and 2 have coordinates; row 3 has none and is counted in the note.
  const std::uint32_t rows[] = {4, 2, 3};
  SaveRowsGpxFromWindow(files, "/maps/rows.gpx", run, rows, shell);
  const std::string& gpx = files.Bytes("/maps/rows.gpx");
  const std::size_t sadovaya = gpx.find("<name>Садовая</name>");
  const std::size_t molodezhnaya = gpx.find("<name>Молодёжная</name>");
  ASSERT_NE(sadovaya, std::string::npos);
  EXPECT_LT(sadovaya, molodezhnaya);
  EXPECT_NE(gpx.find("(a.mp)</desc>"), std::string::npos);
  EXPECT_EQ(gpx.find("<name>Мира</name>"), std::string::npos);
  EXPECT_EQ(shell.errors, std::vector<std::string>{});
  // Row 3 has no coordinates: said, as the menu's save says it.
  EXPECT_EQ(shell.notes,
            std::vector<std::string>{"Несовпадений без координат, не записанных в GPX: 1"});

  // A target that is one of the run's maps is refused before anything is written, so the file is
  // still absent.
  SaveRowsGpxFromWindow(files, "/maps/a.mp", run, rows, shell);
  ASSERT_EQ(shell.errors.size(), 1u);
  EXPECT_EQ(shell.errors[0], "Файл GPX не записан: это карта последнего прохода.\n/maps/a.mp");
  EXPECT_FALSE(files.Has("/maps/a.mp"));
}

TEST(MismatchTableTest, SavesTheRowsShownAsCsv) {
  testing::MemoryFileSystem files;
  RunOutcome run;
  run.maps = {"/maps/b.mp", "/maps/a.mp"};
  run.mismatches = SmallRun();
  ShellStub shell;
  const std::uint32_t rows[] = {4, 1};
  SaveRowsCsvFromWindow(files, "/maps/rows.csv", run, rows, shell);
  // A UTF-8 byte order mark, a header and CRLF line ends. The kind is written in English words,
  // and the coordinates are quoted because they hold a comma.
  EXPECT_EQ(files.Bytes("/maps/rows.csv"),
            "\xEF\xBB\xBFmap,kind,street,label,latitude,longitude,points,coordinates\r\n"
            "a.mp,same,Садовая,САДОВАЯ,55.75,37.5,1,\"(55.75,37.5)\"\r\n"
            "b.mp,near,Ленина,Ленинa,56.1,38.2,1,\"(56.1,38.2)\"\r\n");
  EXPECT_EQ(shell.errors, std::vector<std::string>{});
  EXPECT_EQ(shell.notes, std::vector<std::string>{});

  // The output name of a map of the run is refused too, and the message names that map.
  SaveRowsCsvFromWindow(files, "/maps/b.mp_out.mp", run, rows, shell);
  ASSERT_EQ(shell.errors.size(), 1u);
  EXPECT_EQ(shell.errors[0],
            "Файл CSV не записан: это файл результата карты /maps/b.mp.\n/maps/b.mp_out.mp");

  // A failure to write is the failure box of the file.
  testing::MemoryFileSystem failing;
  // The first write fails with code 112. The box shows the display message and the path, and no
  // file is left behind.
  failing.FailAt({testing::Call::kWriteAll, 1, 112});
  SaveRowsCsvFromWindow(failing, "/maps/other.csv", run, rows, shell);
  ASSERT_EQ(shell.errors.size(), 2u);
  EXPECT_EQ(shell.errors[1], "I/O error 112.\n/maps/other.csv");
  EXPECT_EQ(failing.FileCount(), 0u);
}

}  // namespace
}  // namespace morvane
