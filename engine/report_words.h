// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own words in the report, as they are written: UTF-8 here,
// Windows-1251 in the run log.
#pragma once

#include <string_view>

namespace morvane::words {

inline constexpr std::string_view kCoordinates = " Координати: ";
inline constexpr std::string_view kFound = "Найдено несовпадений: ";
inline constexpr std::string_view kHidden = "Скрыто несовпадений: ";
inline constexpr std::string_view kResultBefore = "Полученый файл результата ";
inline constexpr std::string_view kResultAfter =
    " необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам "
    "правильное местоположение. ";

}  // namespace morvane::words
