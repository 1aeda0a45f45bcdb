// SPDX-License-Identifier: GPL-3.0-or-later
// The mismatches as a CSV table: how cells are quoted and guarded, what the
// file holds, and that it is written safely.
#include "csv_file.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"
#include "morvane/io_failure.h"

namespace morvane {
namespace {

using testing::Call;
using testing::MemoryFileSystem;

// Each case pairs a raw text with the exact cell AppendCsvText must add. Text holding a comma, a
// quote, LF or CR is wrapped in quotes, with inner quotes doubled. Text starting with =, +, -, @,
// tab or CR gets a leading apostrophe, which goes inside the quotes when both rules apply: "\rCR"
// becomes an apostrophe, CR, "CR", all quoted. An '=' after the first character, or an apostrophe
// already in front, leaves the text as it is.
TEST(Csv, TextCellsAreQuotedAndNeverRunAsFormulas) {
  struct Case {
    const char* text;
    const char* cell;
  };
  const Case cases[] = {
      {"улица Мира", "улица Мира"},
      {"", ""},
      {"Мира, 5", "\"Мира, 5\""},
      {"\"Мира\"", "\"\"\"Мира\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+7", "'+7"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\rCR", "\"'\rCR\""},
      {"a=b", "a=b"},
      {"'quoted", "'quoted"},
  };
  for (const Case& c : cases) {
    // A fresh row for each case, so the expectation is the one appended cell and nothing before
    // it.
    std::string row;
    AppendCsvText(c.text, row);
    EXPECT_EQ(row, c.cell) << c.text;
  }
}

TEST(Csv, RowsAfterHeadingsWithBomAndCrLf) {
  MemoryFileSystem files;
  MismatchList list;
  list.StartMap("roads.mp");
  // The expected cell drops the trailing spaces of the coordinates. The first point gives latitude
  // 55.1 and longitude 37.2, and the two points give the count 2.
  list.Add("улица Мира", "ул. Мира", "(55.1,37.2),(-55.3,37.4)  ", NameKind::kSame);
  // Without a kind the row reads "different". The semicolon leaves latitude, longitude and points
  // empty, while the raw coordinates still fill the last cell unquoted.
  list.Add("=1+1", "Мира, 5", "(55.1;37.2)");
  // The map name is guarded like any text cell, so "-other.mp" is written as '-other.mp.
  list.StartMap("-other.mp");
  list.Add("Садовая", "Садовя", "(1,2)", NameKind::kNear);
  CsvFile csv;
  csv.Open(files, "/maps/m.csv");
  csv.WriteAndClose(list);
  EXPECT_EQ(files.Bytes("/maps/m.csv"),
            "\xEF\xBB\xBFmap,kind,street,label,latitude,longitude,points,coordinates\r\n"
            "roads.mp,same,улица Мира,ул. Мира,55.1,37.2,2,\"(55.1,37.2),(-55.3,37.4)\"\r\n"
            "roads.mp,different,'=1+1,\"Мира, 5\",,,,(55.1;37.2)\r\n"
            "'-other.mp,near,Садовая,Садовя,1,2,1,\"(1,2)\"\r\n");
  // Only m.csv remains, so nothing the writer made on the way is left in the folder.
  EXPECT_EQ(files.Listing(), "m.csv");
}

TEST(Csv, WritesGivenRowsInTheirOrder) {
  MemoryFileSystem files;
  MismatchList list;
  list.StartMap("m.mp");
  list.Add("A", "a", "(1,2)");
  list.Add("B", "b", "(3,4)");
  list.Add("C", "c", "(5,6)");
  // Indexes into the list in the order given: 2 then 0 writes C before A, and B is left out.
  const std::size_t rows[] = {2, 0};
  CsvFile csv;
  csv.Open(files, "/maps/m.csv");
  csv.WriteAndClose(list, rows);
  EXPECT_EQ(files.Bytes("/maps/m.csv"),
            "\xEF\xBB\xBFmap,kind,street,label,latitude,longitude,points,coordinates\r\n"
            "m.mp,different,C,c,5,6,1,\"(5,6)\"\r\n"
            "m.mp,different,A,a,1,2,1,\"(1,2)\"\r\n");
}

// A failure at any call leaves an earlier file as it was and nothing else.
TEST(Csv, FailingWriteKeepsTheEarlierFile) {
  MismatchList list;
  list.StartMap("roads.mp");
  for (int i = 0; i < 2000; ++i) list.Add("Lenina", "Pushkina", "(55.1,37.2),(55.3,37.4)");
  // Every call on the way to the file is made to fail in turn, from the open to the final rename.
  for (const Call call : {Call::kOpenForWriting, Call::kCreateFileBeside, Call::kWriteAll,
                          Call::kClose, Call::kRename}) {
    // A fresh file system each round, holding the earlier file, so one round's failure cannot
    // affect the next.
    MemoryFileSystem files;
    files.AddFile("/maps/m.csv", "earlier");
    files.FailAt({call, 1, kDiskFull});
    try {
      CsvFile csv;
      csv.Open(files, "/maps/m.csv");
      csv.WriteAndClose(list);
      // Reached only when no IoFailure came out, so the failing call went unnoticed.
      ADD_FAILURE() << testing::CallName(call) << " did not fail";
    } catch (const IoFailure& failure) {
      // The failure names the target path, even when the call that failed was on a file beside it.
      EXPECT_EQ(failure.path(), "/maps/m.csv");
    }
    EXPECT_EQ(files.Listing(), "m.csv") << testing::CallName(call);
    EXPECT_EQ(files.Bytes("/maps/m.csv"), "earlier");
    // Every file opened before the failure has been closed again.
    EXPECT_EQ(files.open_files(), 0);
  }
}

}  // namespace
}  // namespace morvane
