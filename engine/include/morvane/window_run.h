// SPDX-License-Identifier: GPL-3.0-or-later
// What both windows do with a run of maps and with its mismatches, written
// once: the lines they add to the report, the texts of their boxes, and
// saving the report or the mismatches. Each window gives a WindowShell: its
// text area, its boxes, and how it shows a path. Texts are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "morvane/failure_text.h"
#include "morvane/file_system.h"
#include "morvane/findings.h"
#include "morvane/run_maps.h"

namespace morvane {

class WindowShell {
 public:
  virtual ~WindowShell() = default;
  // A line below the text of the report area.
  virtual void AppendLine(std::string_view utf8) = 0;
  // Where a map's report goes in the report area, for as long as it lives.
  virtual std::unique_ptr<Findings> NewReport() = 0;
  // A modal box captioned "Morvane", with the error or information icon.
  virtual void ShowError(std::string_view utf8) = 0;
  virtual void ShowInformation(std::string_view utf8) = 0;
  // A path as the engine takes it, as the user reads it.
  virtual std::string Shown(const std::string& path) = 0;
};

// The RunListener of a window: headers, skipped maps and replaced outputs as
// lines of the report, each failure in its error box.
class WindowListener : public RunListener {
 public:
  explicit WindowListener(WindowShell& shell) : shell_(shell) {}

  void Refused(const ExportClash& clash) override;
  void Skipped(const std::string& map, Skip why, const std::string& other) override;
  std::unique_ptr<Findings> Report(const std::string& map, MapPlace place) override;
  void Ended(const std::string& map, const PassResult& result) override;
  void Failed(const FailureText& failure) override;

 private:
  WindowShell& shell_;
};

// The error box's text: the failure's words, then the file it concerns on a
// line of its own, then what to do where it helps.
std::string FailureBoxText(const FailureText& failure, WindowShell& shell);

// The kinds a window's run shows: all, or all but kSame while the menu's
// check item hides those.
constexpr KindMask ShownKinds(bool hide_same) {
  return hide_same ? static_cast<KindMask>(kAllKinds & ~KindBit(NameKind::kSame)) : kAllKinds;
}

// The lines a run adds after its maps' reports, when a map reached its end:
// the mismatches by kind and, in transfer mode, the addresses added; then
// the labels left without one as they were only road numbers, if any.
void AppendRunCounts(const RunOutcome& outcome, Mode mode, WindowShell& shell);

// The error box's text when an export of `format` ("GPX", "CSV") would
// overwrite a file of the run.
std::string ClashBoxText(const ExportClash& clash, std::string_view format, WindowShell& shell);

// What a window says when a run was stopped.
inline constexpr std::string_view kStoppedText = "Проход остановлен. Ничего не записано.";

// What a window says of a dropped name that is not a file.
std::string NotAFileText(const std::string& shown_path);

// The menu's items: Memo1's text as a text file, the last run's mismatches
// as GPX, each to `path`; a failure or a refusal is shown in its box.
void SaveReportFromWindow(fs::FileSystem& files, const std::string& path, std::string_view text,
                          WindowShell& shell);
void SaveGpxFromWindow(fs::FileSystem& files, const std::string& path, const RunOutcome& run,
                       WindowShell& shell);

}  // namespace morvane
