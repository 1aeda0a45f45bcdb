// SPDX-License-Identifier: GPL-3.0-or-later
// Small maps in the code pages map makers use, each with one polyline whose
// address street differs from its label: what every front end's report must
// show of them.
#pragma once

#include <string>
#include <vector>

namespace morvane::testing {

// One test map: a header that may declare a code page, and one polyline whose street bytes must
// show in the report as the UTF-8 line in shown.
struct CodePageMap {
  // Tells the cases apart in failure messages.
  const char* name;
  // Written into the header verbatim, so cases can try the key in another case and blanks around
  // the value.
  std::string declared;  // the header's CodePage= line; empty: none
  // Raw bytes in the code page the case is about, which need not be valid UTF-8.
  std::string street;    // the address street, in the map's bytes
  std::string shown;     // the report's line for it, UTF-8
};

// The map's bytes.
inline std::string MapBytes(const CodePageMap& map) {
  // Label=X keeps the label different from StreetDesc. Lines end in CRLF, and an empty declared
  // adds no line, so the header then holds only ID=1.
  return "[IMG ID]\r\nID=1\r\n" + (map.declared.empty() ? "" : map.declared + "\r\n") +
         "[END-IMG ID]\r\n\r\n[POLYLINE]\r\nType=0x6\r\nLabel=X\r\nStreetDesc=" + map.street +
         "\r\nData0=(52.1,21.0)\r\n[END]\r\n";
}

// Appends the coordinate text the report prints for Data0=(52.1,21.0), so every expected line
// differs only in its street.
inline std::string Shown(const std::string& street) { return street + " Координати: (52.1,21.0)"; }

// Built once on the first call and returned by reference; the console test takes front() as its
// Polish map, so that entry must stay first.
inline const std::vector<CodePageMap>& CodePageMaps() {
  // Besides one map per supported page, the cases cover undeclared pages, CodePage=0, an
  // unsupported page shown as 1251, and malformed bytes shown as U+FFFD.
  static const std::vector<CodePageMap> maps = {
      {"Polish, 1250", "CodePage=1250",
       "ulica \xa3\xf3"
       "dzka",
       Shown("ulica Łódzka")},
      {"Portuguese, 1252", "CodePage=1252", "Rua S\xe3o Jo\xe3o", Shown("Rua São João")},
      {"Greek, 1253", "CodePage=1253", "\xcf\xe4\xfc\xf2 \xc5\xf1\xec\xef\xfd",
       Shown("Οδός Ερμού")},
      {"Turkish, 1254", "CodePage=1254", "\xddstiklal Caddesi", Shown("İstiklal Caddesi")},
      {"Hebrew, 1255", "CodePage=1255", "\xf8\xe7\xe5\xe1 \xe4\xf8\xf6\xec", Shown("רחוב הרצל")},
      {"Arabic, 1256", "CodePage=1256", "\xd4\xc7\xd1\xda \xc7\xe1\xe3\xe1\xdf",
       Shown("شارع الملك")},
      {"Lithuanian, 1257", "CodePage=1257", "\xd0ventaragio gatv\xeb", Shown("Šventaragio gatvė")},
      {"Vietnamese, 1258", "CodePage=1258", "\xd0\xf4ng H\xfdng", Shown("Đông Hưng")},
      {"Thai, 874", "CodePage=874", "\xb6\xb9\xb9\xca\xd8\xa2\xd8\xc1\xc7\xd4\xb7",
       Shown("ถนนสุขุมวิท")},
      {"Japanese, 932", "CodePage=932", "\x8b\xe2\x8d\xc0\x92\xca\x82\xe8", Shown("銀座通り")},
      {"Chinese, 936", "CodePage=936", "\xb3\xa4\xb0\xb2\xbd\xd6", Shown("长安街")},
      {"Korean, 949", "CodePage=949", "\xbc\xbc\xc1\xbe\xb4\xeb\xb7\xce", Shown("세종대로")},
      {"Chinese, 950", "CodePage=950", "\xa4\xa4\xa4s\xa5_\xb8\xf4", Shown("中山北路")},
      {"Russian, 1251", "CodePage=1251", "\xf3\xeb\xe8\xf6\xe0 \xd1\xe0\xe4\xee\xe2\xe0\xff",
       Shown("улица Садовая")},
      {"Russian, 1251, not declared", "", "\xf3\xeb\xe8\xf6\xe0 \xd1\xe0\xe4\xee\xe2\xe0\xff",
       Shown("улица Садовая")},
      {"Russian, UTF-8", "CodePage=65001", "улица Садовая", Shown("улица Садовая")},
      {"Russian, UTF-8, not declared", "", "улица Садовая", Shown("улица Садовая")},
      {"0 declares none", "CodePage=0", "улица Садовая", Shown("улица Садовая")},
      {"the key in any case, blanks around the value", "codePAGE = 1250 \t",
       "ulica \xa3\xf3"
       "dzka",
       Shown("ulica Łódzka")},
      {"not supported: shown as 1251", "CodePage=866",
       "\xf3\xeb\xe8\xf6\xe0 \xd1\xe0\xe4\xee\xe2\xe0\xff", Shown("улица Садовая")},
      {"malformed UTF-8", "CodePage=65001", "A\xff\xc3Z", Shown("A\uFFFD\uFFFDZ")},
      {"UTF-8 past U+10FFFF, and a surrogate", "CodePage=65001", "\xf6\xbf\xbf\xbf\xed\xa0\x80",
       Shown("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
      {"malformed 932: a lead byte at the end", "CodePage=932", "A\x8b", Shown("A\uFFFD")},
      {"unassigned in 1253", "CodePage=1253", "A\xaa", Shown("A\uFFFD")},
  };
  return maps;
}

}  // namespace morvane::testing
