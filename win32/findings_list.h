// SPDX-License-Identifier: GPL-3.0-or-later
// The last run's mismatches as a list to work through, in a window of its
// own beside the form: a virtual list view over the engine's table (only
// the rows in view are asked for), sorted by a header click, filtered by
// kind and by a search as it is typed, the first point copied by Enter or a
// double click, the rows selected by Ctrl+C, the rows shown saved as GPX
// or CSV by the form.
#pragma once

#include <windows.h>
// Needs the types windows.h declares.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morvane/mismatch_table.h"
#include "morvane/run_maps.h"
#include "save_dialog.h"

namespace morvane::win32 {

class FindingsList {
 public:
  // Saves the rows at these indexes of the run's mismatches, in this order;
  // the window asking is the owner of its dialog and boxes.
  using SaveFunction =
      std::function<void(HWND owner, SaveKind kind, std::span<const std::uint32_t> rows)>;

  // The window is made by the first Show.
  explicit FindingsList(SaveFunction save);
  ~FindingsList();
  FindingsList(const FindingsList&) = delete;
  FindingsList& operator=(const FindingsList&) = delete;

  // Shows `run` (nothing: an empty list): in the open window keeping the
  // filters, the search and the order chosen, or in a new one with all rows
  // in the run's order.
  // `run` must stay until the next Show or the window closes.
  void Show(const RunOutcome* run);
  // Brings the open window to the front.
  void Activate();
  bool IsOpen() const { return handle_ != nullptr; }
  void Close();
  // No input during a run: what the list reads may change at its end.
  void Enable(bool enabled);

  // The keys the message loop hands here before anything else: Ctrl+F, and
  // the dialog keys (Tab, Enter, Esc) of the window. True when handled.
  bool TranslateKey(MSG& message);

  HWND Handle() const { return handle_; }
  HWND ListView = nullptr;
  HWND Search = nullptr;
  HWND Status = nullptr;
  HWND SaveGpx = nullptr;
  HWND SaveCsv = nullptr;
  // By kind: kSame, kNear, kDifferent.
  HWND Kinds[3] = {};

  // The table the window draws.
  const MismatchTable* Table() const { return table_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Notify(const NMHDR& header);
  void Command(WORD id, WORD code, HWND control);

  static void RegisterWindowClass();
  void Create();
  void CreateControls();
  void ApplyDpi(unsigned dpi);
  void PlaceControls();
  void SetColumns();
  // The list view and the captions after the table changed.
  void Refresh();
  void ClearSelection();
  void SortBy(int column);
  void ShowSortArrow();
  void FillCell(NMLVDISPINFOW& info) const;
  void CopyFirstPoint(int row);
  void CopySelected();
  std::vector<std::size_t> SelectedRows() const;
  void SaveShown(SaveKind kind);
  void SetStatus(const std::string& utf8);

  SaveFunction save_;
  const RunOutcome* run_ = nullptr;
  std::unique_ptr<MismatchTable> table_;
  // What the user chose, carried to the next run's table.
  std::optional<MismatchTable::Column> sort_column_;
  bool ascending_ = true;
  HWND handle_ = nullptr;
  HWND search_label_ = nullptr;
  unsigned dpi_ = 96;
  HFONT font_ = nullptr;
  HWND focus_ = nullptr;  // the control that has the focus while the window is active
};

}  // namespace morvane::win32
