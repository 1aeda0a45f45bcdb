// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "busy_cursor.h"
#include "dialog_keys.h"
#include "form_description.h"
#include "form_font.h"
#include "layout.h"
#include "memo_log.h"
#include "morvane/cp1251.h"
#include "morvane/table_save.h"
#include "morvane/transfer_street_names.h"
#include "morvane/window_run.h"
#include "panel.h"
#include "resource.h"
#include "text.h"
#include "window_watch.h"

namespace {

using morvane::form::ComponentDescription;
using morvane::form::ComponentKind;
using morvane::form::kForm1;
using morvane::win32::ScaleToDpi;
using morvane::win32::Utf8FromWide;
using morvane::win32::WideFromUtf8;

// Memo1's subclass, among those other code may put on it.
constexpr UINT_PTR kMemo1Subclass = 1;
// Posted by a drop: its maps run once the drop has ended.
constexpr UINT kRunDropped = WM_APP + 1;

// The window class and styles that CreateWindowExW needs for one component of the form
// description.
struct WindowKind {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

WindowKind KindOf(const ComponentDescription& component) {
  // A component with a negative tab_order gets no WS_TABSTOP, so Tab passes it by.
  const DWORD tab_stop = component.tab_order >= 0 ? WS_TABSTOP : 0;
  const DWORD child = WS_CHILD | WS_VISIBLE | tab_stop;
  const DWORD read_only = component.read_only ? ES_READONLY : 0;
  switch (component.kind) {
    case ComponentKind::kPanel:
      // Tab and the arrow keys go through the panel to its controls.
      return {morvane::win32::kPanelClass, child | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    case ComponentKind::kCheckBox:
      return {L"BUTTON", child | BS_AUTOCHECKBOX, 0};
    case ComponentKind::kMemo:
      // Without word_wrap the memo gets ES_AUTOHSCROLL, so long lines run past the right edge
      // instead of wrapping.
      return {L"EDIT",
              child | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | read_only |
                  (component.word_wrap ? 0 : ES_AUTOHSCROLL) |
                  (component.scroll_bars ? WS_VSCROLL | WS_HSCROLL : 0),
              WS_EX_CLIENTEDGE};
    case ComponentKind::kLabel:
      // SS_NOPREFIX shows an ampersand in a label's caption as itself rather than as an underline.
      return {L"STATIC", child | SS_NOPREFIX | (component.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP),
              0};
    case ComponentKind::kEdit:
      return {L"EDIT", child | ES_AUTOHSCROLL | read_only, WS_EX_CLIENTEDGE};
    case ComponentKind::kButton:
      return {L"BUTTON", child | BS_PUSHBUTTON | (component.word_wrap ? BS_MULTILINE : 0), 0};
  }
  // Reached only when kind holds a value that none of the cases name.
  throw std::logic_error("a component of no known kind");
}

// The code comes from GetLastError, so this has to be called straight after the failing call,
// before anything else can set the last error.
[[noreturn]] void FailWithLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// Every caption the form shows, so the font chosen has all their letters.
std::wstring Captions() {
  // The captions are joined with no separator; only which letters occur matters.
  std::wstring all = WideFromUtf8(kForm1.caption);
  for (int i = 0; i < kForm1.count; ++i) all += WideFromUtf8(kForm1.components[i].text);
  return all;
}

void RegisterFormClass(const std::wstring& name, WNDPROC procedure) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  // A class already registered in this process under the same name is reused as it stands.
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), name.c_str(), &form)) return;
  form.cbSize = sizeof form;
  form.lpfnWndProc = procedure;
  form.hInstance = ::GetModuleHandleW(nullptr);
  form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a class names a system colour as its brush: the form is
  // painted in the button-face colour.
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = name.c_str();
  if (!::RegisterClassExW(&form)) FailWithLastError("RegisterClassEx");
}

// Loads the icon at exactly size by size pixels; the result is null when loading fails.
HICON LoadFormIcon(int size) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(MORVANE_ICON), IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR));
}

// True when `path` names something that is neither a file nor a folder: a
// link to nothing. A name with nothing behind it is left to the pass,
// which tells why; a folder runs the maps in it.
bool IsNotAFile(const std::wstring& path) {
  const DWORD own = ::GetFileAttributesW(path.c_str());
  // Only reparse points are looked at further: a missing name, a plain file or a plain folder
  // gives false.
  if (own == INVALID_FILE_ATTRIBUTES || (own & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  // Opening with no access rights follows the link, and FILE_FLAG_BACKUP_SEMANTICS lets a folder
  // open too, so a failure here means the link's target is not there.
  const HANDLE file =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  ::CloseHandle(file);
  return false;
}

// What a run and the menu's items need of the form.
class FormShell : public morvane::WindowShell {
 public:
  // The message box function is held by reference, so the shell must not outlive the object it was
  // given.
  FormShell(HWND form, HWND memo, const morvane::win32::MessageBoxFunction& message_box)
      : form_(form), memo_(memo), message_box_(message_box) {}

  void AppendLine(std::string_view utf8) override {
    morvane::win32::AppendLine(memo_, WideFromUtf8(utf8));
  }
  std::unique_ptr<morvane::Findings> NewReport() override {
    // Each report gets a new MemoLog, which adds the run's lines to the memo as one edit.
    return std::make_unique<morvane::win32::MemoLog>(memo_);
  }
  void ShowError(std::string_view utf8) override { Show(utf8, MB_ICONERROR); }
  void ShowInformation(std::string_view utf8) override { Show(utf8, MB_ICONINFORMATION); }
  // Paths are shown exactly as given.
  std::string Shown(const std::string& path) override { return path; }

 private:
  void Show(std::string_view utf8, UINT icon) {
    message_box_(form_, WideFromUtf8(utf8), morvane::win32::kApplicationTitle, MB_OK | icon);
  }

  HWND form_;
  HWND memo_;
  const morvane::win32::MessageBoxFunction& message_box_;
};

}  // namespace

TForm1::TForm1(std::unique_ptr<morvane::win32::OpenDialog> open_dialog,
               morvane::fs::FileSystem& files, morvane::RunWatch::ClockFunction clock,
               morvane::win32::MessageBoxFunction message_box)
    : OpenDialog1(std::move(open_dialog)),
      List1(std::make_unique<morvane::win32::FindingsList>(
          [this](HWND owner, morvane::win32::SaveKind kind, std::span<const std::uint32_t> rows) {
            // The list's save requests come back to SaveRows, with the list's own window as the
            // owner.
            SaveRows(owner, kind, rows);
          })),
      files_(files),
      clock_(std::move(clock)),
      message_box_(std::move(message_box)) {
  const std::wstring class_name = WideFromUtf8(kForm1.class_name);
  RegisterFormClass(class_name, WindowProc);
  morvane::win32::RegisterPanelClass();
  // Maps dropped anywhere on the window come to the form.
  ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, class_name.c_str(),
                    WideFromUtf8(kForm1.caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                    ::GetModuleHandleW(nullptr), this);
  // handle_ is set by WindowProc at WM_NCCREATE, inside CreateWindowExW, so it stays null when
  // creation fails before that message or the window is destroyed during it.
  if (handle_ == nullptr) FailWithLastError("CreateWindowEx");
  try {
    dpi_ = morvane::win32::WindowDpi(handle_);
    CreateComponents();
    ApplyDpi(dpi_);
    PlaceInDesktopCentre();
  } catch (...) {
    // The window calls this object: it must not outlive a failed one.
    Release();
    throw;
  }
}

TForm1::~TForm1() { Release(); }

// DestroyWindow sends WM_NCDESTROY, whose handler clears handle_; the rest are cleared here, so a
// second call finds nothing left to free. The window goes before the font its controls were given.
void TForm1::Release() noexcept {
  if (handle_ != nullptr) ::DestroyWindow(handle_);
  if (font_ != nullptr) ::DeleteObject(font_);
  if (big_icon_ != nullptr) ::DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) ::DestroyIcon(small_icon_);
  font_ = nullptr;
  big_icon_ = small_icon_ = nullptr;
}

void TForm1::Show(int show_command) {
  ::ShowWindow(handle_, show_command);
  ::UpdateWindow(handle_);
}

void TForm1::Button1Click() {
  // A click while a run is watched, or a cancelled dialog, does nothing.
  if (watch_ != nullptr || !OpenDialog1->Execute(handle_)) return;
  RunMaps(OpenDialog1->FileNames(), false);
}

void TForm1::RunDropped(const std::vector<std::wstring>& paths) { RunMaps(paths, true); }

void TForm1::RunMaps(const std::vector<std::wstring>& paths, bool dropped) {
  // While watch_ is set a run is in progress, and no second run starts from inside it.
  if (watch_ != nullptr) return;
  // A dropped folder runs the maps in it; a dropped name may also be a link
  // to nothing, while the dialog's may be a file still to come, which the
  // pass tells about.
  std::vector<std::wstring> maps;
  for (const std::wstring& path : paths) {
    // Only dropped names are checked: each link to nothing gets its own error box and is left out,
    // and the rest keep their order.
    if (dropped && IsNotAFile(path)) {
      ShowBox(WideFromUtf8(morvane::NotAFileText(Utf8FromWide(path))), MB_ICONERROR);
    } else {
      maps.push_back(path);
    }
  }
  // For example, a drop of two links to nothing shows two boxes and runs no map.
  if (maps.empty()) return;
  bool closing = false;
  // The list reads the last run's mismatches, which stay until the run ends.
  List1->Enable(false);
  struct Reenable {
    morvane::win32::FindingsList& list;
    ~Reenable() { list.Enable(true); }
  } reenable{*List1};
  morvane::RunOutcome outcome = RunWatched(maps, closing);
  const bool stopped = outcome.stopped;
  // Only a run that ended at least one map replaces the kept outcome, after Shrink; otherwise the
  // old one is dropped too, so the list and the memo's menu see no run at all.
  if (outcome.ended > 0) {
    outcome.mismatches.Shrink();
    last_run_ = std::move(outcome);
  } else {
    last_run_.reset();
  }
  // An open list is refreshed to the new outcome, or to none.
  if (List1->IsOpen()) List1->Show(last_run_ ? &*last_run_ : nullptr);
  // A close asked for during the run is posted again now that watch_ is null, so this time
  // WM_CLOSE goes on to DefWindowProcW; the stopped box is then not shown.
  if (closing) {
    ::PostMessageW(handle_, WM_CLOSE, 0, 0);
  } else if (stopped) {
    ShowBox(WideFromUtf8(morvane::kStoppedText), MB_ICONINFORMATION);
  }
}

morvane::RunOutcome TForm1::RunWatched(const std::vector<std::wstring>& paths, bool& closing) {
  morvane::RunRequest request;
  for (const std::wstring& path : paths) request.maps.push_back(Utf8FromWide(path));
  // Only a checked box means scan only; unchecked or any other state means transfer.
  request.mode = ::SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED
                     ? morvane::Mode::kScanOnly
                     : morvane::Mode::kTransfer;
  // Edit1's text is taken through UTF-8 into CP1251 for the run.
  request.type_list = morvane::Utf8ToCp1251(Utf8FromWide(morvane::win32::WindowText(Edit1)));
  request.keep_mismatches = true;
  request.shown = morvane::ShownKinds(hide_same_);
  // Locals are destroyed in reverse order, so Unwatch clears watch_ before the watch it points to
  // goes, and closing below is read while the watch still lives.
  morvane::win32::BusyCursor busy;
  morvane::win32::WindowWatch host(handle_);
  morvane::RunWatch watch(host, clock_);
  FormShell shell(handle_, Memo1, message_box_);
  morvane::WindowListener listener(shell);
  watch_ = &watch;
  struct Unwatch {
    morvane::RunWatch*& watch;
    ~Unwatch() { watch = nullptr; }
  } unwatch{watch_};
  // While RunMaps works, watch_ points at the local watch, which WM_CLOSE and WM_SETCURSOR in
  // Dispatch use.
  morvane::RunOutcome outcome = morvane::RunMaps(files_, request, listener, &watch);
  morvane::AppendRunCounts(outcome, request.mode, shell);
  closing = watch.closing();
  return outcome;
}

void TForm1::ShowBox(const std::wstring& text, UINT icon) {
  message_box_(handle_, text, morvane::win32::kApplicationTitle, MB_OK | icon);
}

void TForm1::Drop(HDROP drop) {
  std::vector<std::wstring> paths;
  // During a run no path is taken, but DragFinish below still frees the drop.
  if (watch_ == nullptr) {
    // An index of 0xFFFFFFFF asks for the number of files in the drop.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length query leaves out the terminating null, so one more unit is made room for; the
      // resize to the copied count drops it again.
      std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
      paths.push_back(std::move(path));
    }
  }
  ::DragFinish(drop);
  // The program the maps came from is not kept waiting for the run.
  RunDroppedLater(std::move(paths));
}

void TForm1::RunDroppedLater(std::vector<std::wstring> paths) {
  // Only one drop waits at a time: a second drop before kRunDropped is handled replaces dropped_,
  // and the second message then finds it empty.
  if (watch_ != nullptr || paths.empty()) return;
  dropped_ = std::move(paths);
  ::PostMessageW(handle_, kRunDropped, 0, 0);
}

// The menu is built anew each time, from whether a run is kept and from hide_same_.
morvane::win32::UniqueMenu TForm1::CreateMemo1Menu() const {
  return morvane::win32::CreateMemoMenu(Memo1, last_run_.has_value(), hide_same_);
}

void TForm1::ShowList() {
  if (!last_run_) return;
  // An open list keeps what it shows; it is only brought forward.
  if (!List1->IsOpen()) List1->Show(&*last_run_);
  List1->Activate();
}

bool TForm1::TranslateKey(MSG& message) {
  // Keys go to the list first; the form handles only messages for itself or its controls.
  if (List1->TranslateKey(message)) return true;
  const bool ours =
      handle_ != nullptr && (message.hwnd == handle_ || ::IsChild(handle_, message.hwnd));
  // The high bit of GetKeyState means the key is down; Ctrl+L counts only without Alt, so AltGr,
  // which sets both, still types L.
  if (ours && message.message == WM_KEYDOWN && message.wParam == 'L' &&
      (::GetKeyState(VK_CONTROL) & 0x8000) != 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0) {
    ShowList();
    return true;
  }
  return ours && morvane::win32::HandleDialogKey(handle_, message);
}

void TForm1::ShowMemo1Menu(LPARAM at) noexcept {
  ::SetFocus(Memo1);
  const POINT point = morvane::win32::MenuPoint(Memo1, at);
  const morvane::win32::UniqueMenu menu = CreateMemo1Menu();
  ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0,
                   handle_, nullptr);
}

void TForm1::Memo1MenuClick(UINT command) {
  // Edit commands are tried first; each of the form's own commands then matches at most one test.
  if (morvane::win32::DoEditCommand(Memo1, command)) return;
  if (command == morvane::win32::kMemoSaveReport) SaveReport();
  if (command == morvane::win32::kMemoSaveGpx) SaveMismatches();
  if (command == morvane::win32::kMemoShowList) ShowList();
  // The switch takes effect at the next run, through ShownKinds in RunWatched.
  if (command == morvane::win32::kMemoHideSame) hide_same_ = !hide_same_;
}

void TForm1::SaveReport() {
  const std::optional<std::wstring> path =
      SaveDialog1->Ask(handle_, morvane::win32::SaveKind::kReport);
  if (!path) return;
  FormShell shell(handle_, Memo1, message_box_);
  // The report saved is the text the memo shows at this moment.
  morvane::SaveReportFromWindow(files_, Utf8FromWide(*path),
                                Utf8FromWide(morvane::win32::WindowText(Memo1)), shell);
}

void TForm1::SaveMismatches() {
  if (!last_run_) return;
  const std::optional<std::wstring> path =
      SaveDialog1->Ask(handle_, morvane::win32::SaveKind::kGpx);
  if (!path) return;
  FormShell shell(handle_, Memo1, message_box_);
  morvane::SaveGpxFromWindow(files_, Utf8FromWide(*path), *last_run_, shell);
}

// owner is the list's window, so the dialog and any message box belong to it; a kind other than
// kGpx is saved as CSV.
void TForm1::SaveRows(HWND owner, morvane::win32::SaveKind kind,
                      std::span<const std::uint32_t> rows) {
  if (!last_run_) return;
  const std::optional<std::wstring> path = SaveDialog1->Ask(owner, kind);
  if (!path) return;
  FormShell shell(owner, Memo1, message_box_);
  if (kind == morvane::win32::SaveKind::kGpx) {
    morvane::SaveRowsGpxFromWindow(files_, Utf8FromWide(*path), *last_run_, rows, shell);
  } else {
    morvane::SaveRowsCsvFromWindow(files_, Utf8FromWide(*path), *last_run_, rows, shell);
  }
}

// Memo1 as the edit box it is, but with the form's own context menu.
LRESULT CALLBACK TForm1::Memo1Proc(HWND memo, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR form) {
  if (message == WM_CONTEXTMENU) {
    // The scroll bars keep what the system gives any window's scroll bars.
    if (!morvane::win32::IsForText(memo, lparam))
      return ::DefWindowProcW(memo, message, wparam, lparam);
    // form is the pointer given to SetWindowSubclass in CreateComponents.
    reinterpret_cast<TForm1*>(form)->ShowMemo1Menu(lparam);
    return 0;
  }
  // The subclass is removed as the memo goes, and the message still reaches the default procedure.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(memo, Memo1Proc, kMemo1Subclass);
  return ::DefSubclassProc(memo, message, wparam, lparam);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // lpCreateParams is the this pointer passed to CreateWindowExW in the constructor.
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->handle_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE, and after WM_NCDESTROY has cleared the pointer, get the default
  // handling.
  if (form == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's frames: what a handler could
  // not finish is shown here, and the window goes on.
  try {
    return form->Dispatch(message, wparam, lparam);
  } catch (...) {
    morvane::win32::ShowException(window, form->message_box_);
    return 0;
  }
}

LRESULT TForm1::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Menu commands come with lparam zero and notification code zero; accelerators would carry
      // one.
      if (lparam == 0 && HIWORD(wparam) == 0) {  // from a menu
        Memo1MenuClick(LOWORD(wparam));
        return 0;
      }
      if (Button1 != nullptr && reinterpret_cast<HWND>(lparam) == Button1 &&
          HIWORD(wparam) == BN_CLICKED) {
        Button1Click();
        return 0;
      }
      break;
    case WM_DROPFILES:
      Drop(reinterpret_cast<HDROP>(wparam));
      return 0;
    case kRunDropped:
      // dropped_ is emptied before the run starts, by moving its paths out.
      if (watch_ == nullptr && !dropped_.empty()) RunDropped(std::exchange(dropped_, {}));
      return 0;
    case WM_CLOSE:
      // With no run, WM_CLOSE goes to DefWindowProcW, which destroys the window.
      if (watch_ == nullptr) break;
      watch_->Close();  // the window closes once the run has unwound
      return 0;
    case WM_SETCURSOR:
      if (watch_ == nullptr) break;
      // Every control would show its own cursor otherwise.
      ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
      // TRUE tells the system the cursor is set, so it does not set the class cursor on top.
      return TRUE;
    case WM_SIZE:
      PlaceComponents();
      return 0;
    case WM_DPICHANGED: {
      // The high word of wparam is the new vertical DPI, taken for both directions.
      ApplyDpi(HIWORD(wparam));
      morvane::win32::MoveToSuggestedRect(handle_, lparam);
      return 0;
    }
    case WM_ACTIVATE:
      Activate(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      // The form passes its focus on to the control remembered by Activate.
      if (focus_ != nullptr) ::SetFocus(focus_);
      return 0;
    case WM_DESTROY:
      // The list goes with the form it belongs to.
      List1->Close();
      // quit_when_destroyed_ decides whether closing this form ends the message loop.
      if (quit_when_destroyed_) ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      // handle_ is copied because it is cleared before the default call; clearing components_
      // makes any later PlaceComponents do nothing.
      const HWND window = handle_;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      handle_ = nullptr;
      components_.clear();
      return ::DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(handle_, message, wparam, lparam);
}

void TForm1::CreateComponents() {
  // A parent's handle is read from components_ below, so CreationOrder must put each parent before
  // its children.
  components_.assign(static_cast<std::size_t>(kForm1.count), nullptr);
  for (const int index : morvane::win32::CreationOrder(kForm1)) {
    const ComponentDescription& component = kForm1.components[index];
    const WindowKind kind = KindOf(component);
    const HWND parent = component.parent < 0 ? handle_ : components_[component.parent];
    const HWND control = ::CreateWindowExW(
        kind.ex_style, kind.window_class, WideFromUtf8(component.text).c_str(), kind.style, 0, 0, 0,
        0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + index)),
        ::GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr) FailWithLastError("CreateWindowEx");
    components_[index] = control;
    if (component.checked) ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    // A report of any size fits: the edit box's own limit is 32,767.
    if (component.kind == ComponentKind::kMemo) ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
  }
  auto find = [this](const char* name) {
    const int index = morvane::form::FindComponent(kForm1, name);
    // A name the description lacks throws instead of leaving a null handle.
    if (index < 0) throw std::logic_error(std::string("the form has no ") + name);
    return components_[index];
  };
  Memo1 = find("Memo1");
  Panel1 = find("Panel1");
  Label1 = find("Label1");
  Edit1 = find("Edit1");
  Button1 = find("Button1");
  Panel2 = find("Panel2");
  CheckBox1 = find("CheckBox1");
  if (!::SetWindowSubclass(Memo1, Memo1Proc, kMemo1Subclass, reinterpret_cast<DWORD_PTR>(this)))
    FailWithLastError("SetWindowSubclass");
}

// The font, icons and places for `dpi`.
void TForm1::ApplyDpi(unsigned dpi) {
  // The new font is given to every control before the old one is deleted, so no control keeps a
  // deleted font; WM_SETFONT does not redraw, and one InvalidateRect at the end repaints all.
  dpi_ = dpi;
  const HFONT font = morvane::win32::CreateFormFont(WideFromUtf8(kForm1.font_family),
                                                    kForm1.font_points, dpi_, Captions());
  for (const HWND control : components_)
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
  // Label widths are measured with the new font, for PlaceComponents to use.
  caption_widths_.assign(components_.size(), 0);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (kForm1.components[i].kind == ComponentKind::kLabel) {
      caption_widths_[i] =
          morvane::win32::DrawnTextWidth(font_, morvane::win32::WindowText(components_[i]));
    }
  }
  LoadIcons();
  PlaceComponents();
  ::InvalidateRect(handle_, nullptr, TRUE);
}

void TForm1::LoadIcons() {
  const HICON big = LoadFormIcon(ScaleToDpi(32, dpi_));
  const HICON small = LoadFormIcon(ScaleToDpi(16, dpi_));
  ::SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // The old icons are destroyed only after the window holds the new ones.
  if (big_icon_ != nullptr) ::DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) ::DestroyIcon(small_icon_);
  big_icon_ = big;
  small_icon_ = small;
}

// The outer size of the design, in the middle of the desktop's free area
// (its top left kept on the desktop when that is too small).
void TForm1::PlaceInDesktopCentre() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& desktop = monitor.rcWork;
  const int width = ScaleToDpi(kForm1.outer.width, dpi_);
  const int height = ScaleToDpi(kForm1.outer.height, dpi_);
  // For example, a work area 1920 wide with a width of 800 gives a left of 560; with a width of
  // 2000, (1920 - 2000) / 2 is -40 and max keeps the left edge at 0.
  const int left =
      std::max<int>(desktop.left, desktop.left + (desktop.right - desktop.left - width) / 2);
  const int top =
      std::max<int>(desktop.top, desktop.top + (desktop.bottom - desktop.top - height) / 2);
  ::SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::PlaceComponents() {
  // Nothing is placed before ApplyDpi has measured the labels, as with the WM_SIZE sent during
  // creation, or after WM_NCDESTROY has cleared the controls.
  if (components_.empty() || caption_widths_.size() != components_.size()) return;
  RECT client;
  ::GetClientRect(handle_, &client);
  const std::vector<morvane::win32::PixelRect> places =
      morvane::win32::LayOutForm(kForm1, dpi_, {client.right, client.bottom});
  for (int i = 0; i < kForm1.count; ++i) {
    morvane::win32::PixelRect place = places[i];
    // A label grows to its caption, as a form designer's label does, when
    // the font in use is wider than the one the form was drawn with.
    if (kForm1.components[i].kind == ComponentKind::kLabel) {
      // A label never shrinks below its layout width, only widens to its caption.
      place.width = std::max(place.width, caption_widths_[i]);
    }
    ::SetWindowPos(components_[i], nullptr, place.left, place.top, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Gives the focus back to the control that had it when the window was
// left, or to the first in the Tab order.
void TForm1::Activate(bool active) {
  if (!active) {
    const HWND focus = ::GetFocus();
    // Only a control of this form is remembered; focus elsewhere leaves focus_ as it was.
    if (focus != nullptr && ::IsChild(handle_, focus)) focus_ = focus;
    return;
  }
  // A remembered control that no longer exists is replaced by the first Tab stop, which may be
  // null.
  if (focus_ == nullptr || !::IsWindow(focus_))
    focus_ = ::GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (focus_ != nullptr) ::SetFocus(focus_);
}
