// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/window_run.h"

#include <exception>

#include "file.h"
#include "text_file.h"

namespace morvane {
namespace {

// The listener's refusals and the GPX save both report a clash through this, so each of these
// messages names the GPX format.
std::string ClashText(const ExportClash& clash, WindowShell& shell) {
  return ClashBoxText(clash, "GPX", shell);
}

// Shows the failure being handled; it concerns `file` when it names none.
void ShowFailure(const std::string& file, WindowShell& shell) {
  // Both savers call this from a catch handler, where std::current_exception captures the
  // exception being handled for DescribeFailure to put into words and a path.
  shell.ShowError(FailureBoxText(DescribeFailure(std::current_exception(), file), shell));
}

}  // namespace

// Builds one sentence from the kind of clash, then puts the target's shown path on its own line.
// For example, kOutput with `other` "a.mp" ends "...файл результата карты a.mp." followed by a
// newline and the target.
std::string ClashBoxText(const ExportClash& clash, std::string_view format, WindowShell& shell) {
  std::string text = "Файл " + std::string(format) + " не записан: это ";
  switch (clash.with) {
    case ExportClash::With::kMap:
      text += "карта последнего прохода.";
      break;
    case ExportClash::With::kOutput:
      // `other` is the map whose output the target coincides with.
      text += "файл результата карты " + shell.Shown(clash.other) + ".";
      break;
    case ExportClash::With::kBackup:
      text += "резервная копия файла результата карты " + shell.Shown(clash.other) + ".";
      break;
    case ExportClash::With::kExport:
      text += "другой файл того же прохода.";
      break;
  }
  return text + "\n" + shell.Shown(clash.target);
}

namespace {

// A map's line of the summary, after its name.
std::string SummaryOf(const MapSummary& map, WindowShell& shell) {
  // A map whose pass did not end shows its failure words. The path is added only when the failure
  // concerns a file other than the map itself.
  if (!map.ended) {
    std::string text = "ошибка: " + map.failure.words;
    if (map.failure.path != map.map) text += " (" + shell.Shown(map.failure.path) + ")";
    return text;
  }
  std::string text = "Найдено несовпадений: " + std::to_string(map.result.mismatches);
  // A pass with no output (kNone) adds nothing, so only the mismatch count is shown.
  if (map.result.output != PassResult::Output::kNone) {
    text += ", добавлено адресов: " + std::to_string(map.result.added);
  }
  return text;
}

}  // namespace

// Gives the words, then the path on its own line if there is one, then up to two hints in a fixed
// order: the scan hint before the held-open hint.
std::string FailureBoxText(const FailureText& failure, WindowShell& shell) {
  std::string text = failure.words;
  if (!failure.path.empty()) text += "\n" + shell.Shown(failure.path);
  if (failure.scan_would_work) {
    text +=
        "\nВ этой папке нельзя создать файл результата. Сканирование на несовпадения "
        "(флажок вверху окна) здесь работает.";
  }
  if (failure.held_open) {
    text += "\nФайл открыт в другой программе. Закройте его там и повторите попытку.";
  }
  return text;
}

std::string NotAFileText(const std::string& shown_path) {
  return "Это не файл и не папка: " + shown_path;
}

// A refused target is shown as an error box, not as a line of the log.
void WindowListener::Refused(const ExportClash& clash) {
  shell_.ShowError(ClashText(clash, shell_));
}

// `why` picks the reason: `other` is either the map this file is the output of, or the same map
// given again.
void WindowListener::Skipped(const std::string& map, Skip why, const std::string& other) {
  shell_.AppendLine(
      "Пропущен файл " + shell_.Shown(map) +
      (why == Skip::kOutput ? ": это файл результата карты " : ": это та же карта, что и ") +
      shell_.Shown(other) + ".");
}

std::unique_ptr<Findings> WindowListener::Report(const std::string& map, MapPlace place) {
  // Headers appear only when the run has several maps, with a blank line before each header but
  // the first. With three maps, index 0 gets just its header, and indexes 1 and 2 get a blank line
  // and then the header.
  if (place.count > 1) {
    if (place.index > 0) shell_.AppendLine("");
    shell_.AppendLine("==> " + shell_.Shown(map) + " <==");
  }
  // The shell makes the findings sink that the caller receives and owns.
  return shell_.NewReport();
}

void WindowListener::Ended(const std::string& map, const PassResult& result) {
  (void)map;
  // Only a replaced output gets a line. An empty `backup` means no copy was kept; otherwise only
  // the backup's file name is shown.
  if (result.output != PassResult::Output::kReplaced) return;
  shell_.AppendLine(result.backup.empty()
                        ? std::string("Прежний файл результата заменён.")
                        : "Прежний файл результата сохранён как " +
                              shell_.Shown(fs::FileNamePart(result.backup)) + ".");
}

void WindowListener::Failed(const FailureText& failure) {
  shell_.ShowError(FailureBoxText(failure, shell_));
}

void WindowListener::Finished(const RunOutcome& outcome) {
  // The per-map summary is left out for a single map and for a stopped run.
  if (outcome.summary.size() > 1 && !outcome.stopped) {
    shell_.AppendLine("");
    shell_.AppendLine("Итог по картам (" + std::to_string(outcome.summary.size()) + "):");
    for (const MapSummary& map : outcome.summary) {
      shell_.AppendLine(shell_.Shown(map.map) + ": " + SummaryOf(map, shell_));
    }
  }
  // Maps that were read in full but did not look like maps are gathered even in a stopped run.
  // Each name goes on its own line under a singular or plural message.
  std::string names;
  std::size_t not_maps = 0;
  for (const MapSummary& map : outcome.summary) {
    if (!map.ended || map.result.looks_like_map) continue;
    names += "\n" + shell_.Shown(map.map);
    ++not_maps;
  }
  if (not_maps == 1) {
    shell_.ShowInformation(
        "Файл не похож на карту польского формата (в нём нет строк [IMG ID], "
        "[POLYLINE], [END] или есть нулевые байты), но прочитан как карта." +
        names);
  } else if (not_maps > 1) {
    shell_.ShowInformation(
        "Файлы не похожи на карты польского формата (в них нет строк [IMG ID], "
        "[POLYLINE], [END] или есть нулевые байты), но прочитаны как карты." +
        names);
  }
}

void AppendRunCounts(const RunOutcome& outcome, Mode mode, WindowShell& shell) {
  // Nothing is written when no map ended or the run was stopped.
  if (outcome.ended == 0 || outcome.stopped) return;
  const auto count = [&](NameKind kind) {
    // `by_kind` is indexed by the NameKind value.
    return std::to_string(outcome.by_kind[static_cast<std::size_t>(kind)]);
  };
  std::string line = "Несовпадения по видам: ";
  line += std::string(KindWords(NameKind::kSame)) + " — " + count(NameKind::kSame) + ", ";
  line += std::string(KindWords(NameKind::kNear)) + " — " + count(NameKind::kNear) + ", ";
  line += std::string(KindWords(NameKind::kDifferent)) + " — " + count(NameKind::kDifferent) + ".";
  // The added count appears only in transfer mode.
  if (mode == Mode::kTransfer) line += " Добавлено адресов: " + std::to_string(outcome.added) + ".";
  shell.AppendLine(line);
  // The number-only line appears only when its count is above zero.
  if (outcome.number_only > 0) {
    shell.AppendLine("Дорог, подписанных только номером, оставлено без адреса: " +
                     std::to_string(outcome.number_only) + ".");
  }
}

void SaveReportFromWindow(fs::FileSystem& files, const std::string& path, std::string_view text,
                          WindowShell& shell) {
  // A failed save is shown in an error box instead of propagating to the caller.
  try {
    SaveText(files, path, text);
  } catch (...) {
    ShowFailure(path, shell);
  }
}

void SaveGpxFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                       WindowShell& shell) {
  GpxSaved saved;
  try {
    saved = SaveGpx(files, path, run);
  } catch (...) {
    // The return keeps the default-constructed `saved` from being read after a failure.
    ShowFailure(path, shell);
    return;
  }
  // A clash is reported instead of the count of points without coordinates; the two are never both
  // shown.
  if (saved.clash) {
    shell.ShowError(ClashText(*saved.clash, shell));
  } else if (saved.without > 0) {
    // The file holds fewer points than the report has lines: say why.
    shell.ShowInformation("Несовпадений без координат, не записанных в GPX: " +
                          std::to_string(saved.without));
  }
}

}  // namespace morvane
