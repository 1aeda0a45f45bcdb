// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_map.h"

#include "test_support.h"
#include "text_line_writer.h"

namespace morvane::testing {

// The first polyline has a StreetDesc "A" that differs from its Label "B" and has one point. The
// second has a label only.
const std::string kFaultMap =
    "[POLYLINE]\r\nType=0x6\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n"
    "[POLYLINE]\r\nType=0x6\r\nLabel=C\r\n[END]\r\n";

const std::string& BigFaultMap() {
  // Built once, on the first call, by a lambda that runs at once; every later call returns the
  // same string.
  static const std::string map = [] {
    std::string text = kFaultMap;
    // Comment lines are appended until the text is at least three times
    // TextLineWriter::kBufferSize.
    while (text.size() < 3 * TextLineWriter::kBufferSize) {
      text += "; filler comment line of some length\r\n";
    }
    return text;
  }();
  return map;
}

std::vector<std::string> FaultMapLog(LogSeen seen) {
  std::vector<std::string> lines;
  // Each LogSeen level returns its own lines after those of the levels before it, so a case states
  // how far the log got.
  if (seen == LogSeen::kNothing) return lines;
  lines.push_back("A" + Cp(" Координати: ") + "(1,2)");
  if (seen == LogSeen::kReport) return lines;
  lines.push_back(Cp("Найдено несовпадений: 1"));
  lines.push_back("");
  lines.push_back(
      Cp("Полученый файл результата roads.mp_out.mp необходимо открыть в редакторе "
         "GpsMapEdit и пересохранить. Эта операция вернет строкам правильное "
         "местоположение. "));
  return lines;
}

}  // namespace morvane::testing
