// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_dialog.h"

#include <vector>

#include "file_dialog.h"

namespace morvane::win32 {
namespace {

// The read-only box hidden, the dialog resizable, the folder must exist and
// replacing a file is confirmed first.
constexpr DWORD kOptions =
    OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST;

// Pairs of a filter's name and its pattern, ending in an empty name.
constexpr wchar_t kReportFilter[] = L"Текст (*.txt)\0*.txt\0Все файлы (*.*)\0*.*\0";
constexpr wchar_t kGpxFilter[] = L"Файлы GPX (*.gpx)\0*.gpx\0Все файлы (*.*)\0*.*\0";
constexpr wchar_t kCsvFilter[] = L"Файлы CSV (*.csv)\0*.csv\0Все файлы (*.*)\0*.*\0";

struct KindFilter {
  const wchar_t* filter;
  const wchar_t* extension;
};

KindFilter FilterFor(SaveKind kind) {
  switch (kind) {
    case SaveKind::kGpx:
      return {kGpxFilter, L"gpx"};
    case SaveKind::kCsv:
      return {kCsvFilter, L"csv"};
    case SaveKind::kReport:
      break;
  }
  return {kReportFilter, L"txt"};
}

}  // namespace

std::optional<std::wstring> SaveDialog::Ask(HWND owner, SaveKind kind) {
  std::vector<wchar_t> chosen;
  OPENFILENAMEW dialog = FileDialog(owner, std::wstring(), chosen);
  dialog.Flags = kOptions;
  const KindFilter filter = FilterFor(kind);
  dialog.lpstrFilter = filter.filter;
  dialog.lpstrDefExt = filter.extension;
  if (::GetSaveFileNameW(&dialog)) return std::wstring(chosen.data());
  CheckDialogFailure("save");
  return std::nullopt;  // cancelled
}

}  // namespace morvane::win32
