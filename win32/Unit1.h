// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the components of the form description (ui/Unit1.ui),
// the handler of a click on Button1, maps dropped onto the window, and
// Memo1's context menu. A run shows how far it has read and stops at Esc.
#pragma once

#include <windows.h>
// Needs the types windows.h declares.
#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "findings_list.h"
#include "memo_menu.h"
#include "message_box.h"
#include "morvane/file_system.h"
#include "morvane/run_maps.h"
#include "morvane/run_watch.h"
#include "open_dialog.h"
#include "save_dialog.h"

class TForm1 {
 public:
  // `open_dialog` asks for the map, `files` holds it, `clock` is the time a
  // run's progress goes by and `message_box` shows the boxes; tests pass a
  // dialog that answers by itself, files that fail at will, a clock of
  // their own and a recorder of boxes.
  explicit TForm1(
      std::unique_ptr<morvane::win32::OpenDialog> open_dialog =
          std::make_unique<morvane::win32::OpenDialog>(),
      morvane::fs::FileSystem& files = morvane::fs::HostFileSystem(),
      morvane::RunWatch::ClockFunction clock = {},
      morvane::win32::MessageBoxFunction message_box = morvane::win32::SystemMessageBox);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }
  void Show(int show_command);
  // Closing the window then ends the message loop: for the main window.
  void QuitWhenDestroyed() { quit_when_destroyed_ = true; }

  // Asks for maps, one or several, and runs the pass over each, reporting
  // into Memo1. A failure is shown in the error box, and the window goes on.
  void Button1Click();

  // Maps dropped onto the window: the pass over each in turn, as if each had
  // been chosen in the dialog, a folder standing for the maps in it and
  // below it; with several, each report after a line naming its map, an
  // output of another map dropped, or a map dropped twice, skipped, and a
  // summary of each at the end. A failure, or a name that is neither a file
  // nor a folder, shows its box and the next map runs; Esc stops the rest.
  void RunDropped(const std::vector<std::wstring>& paths);
  // RunDropped, once the messages waiting now have been handled: for a drop,
  // which must end first, and for the maps named when the program starts,
  // which run in the window already shown. Nothing while a run goes on.
  void RunDroppedLater(std::vector<std::wstring> paths);

  // Memo1's context menu as it would open now.
  morvane::win32::UniqueMenu CreateMemo1Menu() const;

  // Opens the list of the last run's mismatches beside the form, or brings
  // it to the front; nothing when no map of the last run reached its end.
  void ShowList();

  // The keys the message loop hands here before anything else: Ctrl+L on
  // the form, and those of the list. True when handled.
  bool TranslateKey(MSG& message);

  const std::unique_ptr<morvane::win32::OpenDialog> OpenDialog1;
  // Asks where the report or the mismatches go; tests put their own here.
  std::unique_ptr<morvane::win32::SaveDialog> SaveDialog1 =
      std::make_unique<morvane::win32::SaveDialog>();
  HWND Memo1 = nullptr;
  HWND Panel1 = nullptr;
  HWND Label1 = nullptr;
  HWND Edit1 = nullptr;
  HWND Button1 = nullptr;
  HWND Panel2 = nullptr;
  HWND CheckBox1 = nullptr;
  // The list of the last run's mismatches; its window, when open, follows
  // each run.
  const std::unique_ptr<morvane::win32::FindingsList> List1;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK Memo1Proc(HWND memo, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR id, DWORD_PTR form);

  // Opens the menu at the point of a WM_CONTEXTMENU; the item chosen comes
  // to the form's WM_COMMAND.
  void ShowMemo1Menu(LPARAM at) noexcept;
  void Memo1MenuClick(UINT command);
  void RunMaps(const std::vector<std::wstring>& paths, bool dropped);
  morvane::RunOutcome RunWatched(const std::vector<std::wstring>& paths, bool& closing);
  void ShowBox(const std::wstring& text, UINT icon);
  // Takes the names of a WM_DROPFILES and runs them once the drop has ended.
  void Drop(HDROP drop);
  // Asks where to and saves Memo1's text, as it stands.
  void SaveReport();
  // Asks where to and saves the mismatches kept as GPX.
  void SaveMismatches();
  // Asks where to and saves the mismatches kept at `rows`, for the list.
  void SaveRows(HWND owner, morvane::win32::SaveKind kind, std::span<const std::uint32_t> rows);

  void CreateComponents();
  void ApplyDpi(unsigned dpi);
  void LoadIcons();
  void PlaceInDesktopCentre();
  void PlaceComponents();
  void Activate(bool active);
  // Destroys the window and frees the font and icons.
  void Release() noexcept;

  morvane::fs::FileSystem& files_;
  const morvane::RunWatch::ClockFunction clock_;
  const morvane::win32::MessageBoxFunction message_box_;
  // The last run's, when one of its maps reached its end.
  std::optional<morvane::RunOutcome> last_run_;
  // The menu's check item: runs hide the mismatches that read the same. For
  // the window's life only.
  bool hide_same_ = false;
  // The run in progress, if any: a close or a drop during it comes here.
  morvane::RunWatch* watch_ = nullptr;
  std::vector<std::wstring> dropped_;  // waiting for their run
  HWND handle_ = nullptr;
  std::vector<HWND> components_;     // in the order of the form description
  std::vector<int> caption_widths_;  // of the labels, as drawn in the font
  unsigned dpi_ = 96;
  HFONT font_ = nullptr;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  HWND focus_ = nullptr;  // the control that has the focus while the window is active
  bool quit_when_destroyed_ = false;
};
