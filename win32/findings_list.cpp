// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "form_description.h"
#include "form_font.h"
#include "layout.h"
#include "message_box.h"
#include "resource.h"
#include "text.h"

namespace morvane::win32 {
namespace {

using Column = MismatchTable::Column;

// RegisterWindowClass finds the class already there when the list is opened again after a close.
constexpr wchar_t kClassName[] = L"TFindingsList";
// The order of the check boxes, left to right: Kinds[i] and the identifier kKindId + i stand for
// kKinds[i].
constexpr NameKind kKinds[] = {NameKind::kSame, NameKind::kNear, NameKind::kDifferent};

// Control identifiers; IDOK and IDCANCEL come from the dialog keys.
enum : int {
  // Command maps 200, 201 and 202 back to kKinds[0], [1] and [2]; the search label takes kSearchId
  // − 1, that is 209.
  kKindId = 200,  // 200 to 202, by kind
  kSearchId = 210,
  kListId,
  kGpxId,
  kCsvId,
  kStatusId,
};

// The design, in pixels at 96 dpi.
constexpr int kOuterWidth = 780, kOuterHeight = 520;
// The smallest size the window can be dragged to, scaled in WM_GETMINMAXINFO.
constexpr int kMinWidth = 520, kMinHeight = 240;
// The height of the top strip (check boxes and search) and of the bottom one (status and buttons);
// the list fills the height between them.
constexpr int kStrip = 33;  // the rows of controls above and below the list
constexpr int kMargin = 8;
constexpr int kButtonWidth = 130, kButtonHeight = 25;
constexpr int kEditHeight = 21, kSearchWidth = 200;

constexpr wchar_t kSearchCaption[] = L"&Найти:";
constexpr wchar_t kGpxCaption[] = L"Сохранить &GPX…";
constexpr wchar_t kCsvCaption[] = L"Сохранить &CSV…";

// Each column's starting width in design pixels, scaled to the dpi in SetColumns; a value the
// switch does not list gets 100.
int ColumnWidth(Column column) {
  switch (column) {
    case Column::kKind:
      return 140;
    case Column::kStreet:
    case Column::kLabel:
      return 170;
    case Column::kMap:
      return 110;
    case Column::kPoints:
      return 55;
    case Column::kCoordinates:
      return 150;
  }
  return 100;
}

// GetLastError is read here, before any other call can change it.
[[noreturn]] void FailWithLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

HWND CreateControl(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
                   DWORD ex_style, int id) {
  // Made at zero size; PlaceControls gives the real positions once the font is known.
  const HWND control = ::CreateWindowExW(
      ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr) FailWithLastError("CreateWindowEx");
  return control;
}

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool IsClass(HWND control, const wchar_t* name) {
  wchar_t class_name[32];
  return ::GetClassNameW(control, class_name, 32) > 0 && ::lstrcmpiW(class_name, name) == 0;
}

// Puts `text` on the clipboard as Unicode text; false when the clipboard cannot be opened or the
// memory cannot be allocated, locked or handed over.
bool SetClipboardText(HWND owner, const std::wstring& text) {
  if (!::OpenClipboard(owner)) return false;
  ::EmptyClipboard();
  // The bytes include the terminating NUL, which CF_UNICODETEXT needs.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool done = false;
  if (memory != nullptr) {
    if (void* target = ::GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      ::GlobalUnlock(memory);
      done = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!done) ::GlobalFree(memory);  // the clipboard owns it only once taken
  }
  ::CloseClipboard();
  return done;
}

// The clipboard's text from the engine's lines: CR LF, as Windows pastes.
std::wstring WithCrLf(const std::string& utf8) {
  std::wstring wide = WideFromUtf8(utf8);
  std::wstring text;
  // One extra character per 16 is reserved for the CRs added, so text with lines of usual length
  // rarely grows past it.
  text.reserve(wide.size() + wide.size() / 16);
  for (const wchar_t c : wide) {
    // An LF already after a CR is kept as it is: "a\nb" becomes "a\r\nb", and "a\r\nb" stays as it
    // was.
    if (c == L'\n' && (text.empty() || text.back() != L'\r')) text += L'\r';
    text += c;
  }
  return text;
}

// The file name of a path, as the title shows it.
std::string FileName(const std::string& path) {
  // Both separators count: "C:\maps/a.osm" gives "a.osm"; a path with neither comes back whole.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// `save` gets the list's window, the kind and the shown rows when a save button is clicked; when
// empty, the buttons do nothing.
FindingsList::FindingsList(SaveFunction save) : save_(std::move(save)) {}

// Close destroys the window first, and WM_NCDESTROY clears the window's pointer to this object, so
// no message reaches it once it is gone; the font is freed after the controls that used it.
FindingsList::~FindingsList() {
  Close();
  if (font_ != nullptr) ::DeleteObject(font_);
}

void FindingsList::Close() {
  // DestroyWindow ends in WM_NCDESTROY, which sets handle_ and every control to null, so a second
  // Close does nothing.
  if (handle_ != nullptr) ::DestroyWindow(handle_);
}

void FindingsList::Activate() {
  if (handle_ == nullptr) return;
  // A minimized list is restored before it is brought forward.
  if (::IsIconic(handle_)) ::ShowWindow(handle_, SW_RESTORE);
  ::SetForegroundWindow(handle_);
}

void FindingsList::Enable(bool enabled) {
  if (handle_ != nullptr) ::EnableWindow(handle_, enabled ? TRUE : FALSE);
}

// Builds a new table for `run` (an empty list when null), carries over the open window's kind
// filters, search text and sort, then creates the window or refreshes it; the title names the
// first map and how many maps the run had.
void FindingsList::Show(const RunOutcome* run) {
  static const MismatchList kNone;
  run_ = run;
  const MismatchList& list = run != nullptr ? run->mismatches : kNone;
  // The second argument is true only when the run had more than one map.
  auto table = std::make_unique<MismatchTable>(list, run != nullptr && run->maps.size() > 1);
  // The user's choices carry over to the new run; a list opened again
  // starts afresh.
  if (handle_ == nullptr) sort_column_.reset();
  // Only an open window carries its kind choices over; a new window takes the table's own.
  if (table_ != nullptr && handle_ != nullptr) {
    for (const NameKind kind : kKinds) table->ShowKind(kind, table_->KindShown(kind));
  }
  // Search is null while the window is closed, so a new window starts with no search.
  if (Search != nullptr) table->Search(Utf8FromWide(WindowText(Search)));
  const auto& columns = table->Columns();
  // A sort column the new table lacks is dropped, leaving the rows in the table's own order.
  if (sort_column_ && std::find(columns.begin(), columns.end(), *sort_column_) == columns.end())
    sort_column_.reset();
  if (sort_column_) table->Sort(*sort_column_, ascending_);
  // The list view asks for cells as soon as it learns of the new table.
  table_ = std::move(table);
  if (handle_ == nullptr) {
    Create();
  } else {
    SetColumns();
    Refresh();
  }
  ::SetWindowTextW(handle_, WideFromUtf8(TableTitle(run != nullptr && !run->maps.empty()
                                                        ? FileName(run->maps.front())
                                                        : std::string(),
                                                    run != nullptr ? run->maps.size() : 0))
                                .c_str());
}

// Registers the list's class once per process; GetClassInfoExW finds it on a later call, so
// opening the list again does not fail.
void FindingsList::RegisterWindowClass() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW list{};
  list.cbSize = sizeof list;
  if (::GetClassInfoExW(instance, kClassName, &list)) return;
  list.cbSize = sizeof list;
  list.lpfnWndProc = WindowProc;
  list.hInstance = instance;
  list.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a window class names a system brush.
  list.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The form's icon, shared: the system keeps it.
  list.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(MORVANE_ICON), IMAGE_ICON,
                                               0, 0, LR_DEFAULTSIZE | LR_SHARED));
  list.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(MORVANE_ICON),
                                                 IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  list.lpszClassName = kClassName;
  if (!::RegisterClassExW(&list)) FailWithLastError("RegisterClassEx");
}

// `this` goes as the creation parameter; WindowProc stores the handle at WM_NCCREATE, so handle_
// is set before CreateWindowExW returns.
void FindingsList::Create() {
  RegisterWindowClass();
  // Not owned by the form: a window of its own beside it, on the taskbar.
  ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                    ::GetModuleHandleW(nullptr), this);
  // handle_ rather than the call's result is checked, as WindowProc set it.
  if (handle_ == nullptr) FailWithLastError("CreateWindowEx");
  // A failure once the window exists destroys it before rethrowing, so no half-made window stays
  // with handle_ set.
  try {
    CreateControls();
    // The font comes before the resize: the WM_SIZE that SetWindowPos sends can then place the
    // controls, as PlaceControls returns while font_ is null.
    ApplyDpi(WindowDpi(handle_));
    RECT outer;
    ::GetWindowRect(handle_, &outer);
    ::SetWindowPos(handle_, nullptr, outer.left, outer.top, ScaleToDpi(kOuterWidth, dpi_),
                   ScaleToDpi(kOuterHeight, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    SetColumns();
    Refresh();
  } catch (...) {
    Close();
    throw;
  }
  ::ShowWindow(handle_, SW_SHOWNORMAL);
  ::SetFocus(ListView);
}

// Made in the Tab order.
void FindingsList::CreateControls() {
  // WS_GROUP on each control makes each its own Tab stop for IsDialogMessage.
  for (int i = 0; i < 3; ++i) {
    Kinds[i] = CreateControl(handle_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0,
                             kKindId + i);
  }
  // Made just before Search, so IsDialogMessage sends the label's mnemonic on to the edit box.
  search_label_ =
      CreateControl(handle_, L"STATIC", kSearchCaption, SS_LEFTNOWORDWRAP, 0, kSearchId - 1);
  Search = CreateControl(handle_, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                         WS_EX_CLIENTEDGE, kSearchId);
  // With LVS_OWNERDATA the list view keeps only a row count and asks for each cell's text through
  // LVN_GETDISPINFOW, which FillCell answers.
  ListView = CreateControl(
      handle_, WC_LISTVIEWW, L"",
      LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_GROUP | WS_BORDER, 0,
      kListId);
  ::SendMessageW(ListView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP);
  SaveGpx = CreateControl(handle_, L"BUTTON", kGpxCaption, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                          kGpxId);
  SaveCsv = CreateControl(handle_, L"BUTTON", kCsvCaption, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                          kCsvId);
  Status = CreateControl(handle_, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS,
                         0, kStatusId);
}

void FindingsList::ApplyDpi(unsigned dpi) {
  dpi_ = dpi;
  // Every caption the window shows, the kind captions included, goes into the sample handed to
  // CreateFormFont.
  std::wstring sample = std::wstring(kSearchCaption) + kGpxCaption + kCsvCaption;
  for (const NameKind kind : kKinds)
    sample += WideFromUtf8(MismatchTable::Header(Column::kKind)) + WideFromUtf8(KindWords(kind));
  const HFONT font = CreateFormFont(WideFromUtf8(form::kForm1.font_family),
                                    form::kForm1.font_points, dpi_, sample);
  // Each child gets the new font before the old one is deleted, so no control is left holding a
  // deleted font.
  for (HWND child = ::GetWindow(handle_, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
  PlaceControls();
  ::InvalidateRect(handle_, nullptr, TRUE);
}

void FindingsList::PlaceControls() {
  // WM_SIZE can come during creation, before CreateControls and ApplyDpi have run; placing then is
  // skipped.
  if (ListView == nullptr || font_ == nullptr) return;
  RECT client;
  ::GetClientRect(handle_, &client);
  auto scale = [this](int design) { return ScaleToDpi(design, dpi_); };
  auto place = [](HWND control, int left, int top, int width, int height) {
    ::SetWindowPos(control, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const int strip = scale(kStrip), margin = scale(kMargin);
  // Centred in the strip: at 96 dpi the box top is (33 − 17) / 2 = 8.
  const int box_height = scale(17), box_top = (strip - box_height) / 2;
  // The check boxes as wide as their captions, the box itself included.
  int left = margin;
  for (const HWND box : Kinds) {
    // Twenty-four design pixels add the box itself and its gap to the caption's drawn width.
    const int width = DrawnTextWidth(font_, WindowText(box)) + scale(24);
    place(box, left, box_top, width, box_height);
    left += width + margin;
  }
  const int edit_height = scale(kEditHeight), edit_top = (strip - edit_height) / 2;
  const int search_width = scale(kSearchWidth);
  // The search box keeps to the right edge but never starts left of the check boxes' end: with a
  // client 600 wide at 96 dpi it starts at 600 − 8 − 200 = 392 unless the boxes reach further.
  const int search_left = std::max(left, static_cast<int>(client.right) - margin - search_width);
  // Measured on the caption as drawn, without its mnemonic sign.
  const int label_width = DrawnTextWidth(font_, L"Найти:") + scale(4);
  place(search_label_, search_left - label_width - scale(4), edit_top + scale(3), label_width,
        scale(13));
  // On a narrow window the width can come out negative; `place` turns it into zero.
  place(Search, search_left, edit_top, client.right - margin - search_left, edit_height);
  const int bottom = client.bottom - strip;
  // The list spans the full width between the two strips.
  place(ListView, 0, strip, client.right, bottom - strip);
  const int button_width = scale(kButtonWidth), button_height = scale(kButtonHeight);
  const int button_top = bottom + (strip - button_height) / 2;
  // CSV sits at the right edge and GPX left of it; the status gets what is left of the bottom
  // strip.
  const int csv_left = client.right - margin - button_width;
  const int gpx_left = csv_left - margin - button_width;
  place(SaveCsv, csv_left, button_top, button_width, button_height);
  place(SaveGpx, gpx_left, button_top, button_width, button_height);
  place(Status, margin, bottom + (strip - scale(13)) / 2, gpx_left - 2 * margin, scale(13));
}

// The columns are rebuilt only when their count changes, so widths the user dragged stay
// otherwise.
void FindingsList::SetColumns() {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(ListView, LVM_GETHEADER, 0, 0));
  const int old =
      header != nullptr ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  const auto& columns = table_->Columns();
  if (old == static_cast<int>(columns.size())) return;  // the same columns: the widths stay
  // Deleting from the last index keeps the lower indexes valid while the loop runs.
  for (int i = old - 1; i >= 0; --i) ::SendMessageW(ListView, LVM_DELETECOLUMN, i, 0);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::wstring text = WideFromUtf8(MismatchTable::Header(columns[i]));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // The points column is aligned right, as it holds numbers.
    column.fmt = columns[i] == Column::kPoints ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = ScaleToDpi(ColumnWidth(columns[i]), dpi_);
    column.pszText = text.data();
    column.iSubItem = static_cast<int>(i);
    ::SendMessageW(ListView, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

// Brings the check boxes, row count, sort arrow, status and save buttons in line with table_;
// called after each change of filter, search or sort.
void FindingsList::Refresh() {
  // The counts change with a new run only; measuring captions is not free.
  bool captions_changed = false;
  for (int i = 0; i < 3; ++i) {
    const std::wstring caption = WideFromUtf8(table_->KindCaption(kKinds[i]));
    if (WindowText(Kinds[i]) != caption) {
      ::SetWindowTextW(Kinds[i], caption.c_str());
      captions_changed = true;
    }
    ::SendMessageW(Kinds[i], BM_SETCHECK,
                   table_->KindShown(kKinds[i]) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // Changed captions change the boxes' widths, so the controls are placed again.
  if (captions_changed) PlaceControls();
  // The selection is cleared before the new count, while it still names the old rows.
  ClearSelection();
  ::SendMessageW(ListView, LVM_SETITEMCOUNT, table_->RowCount(), 0);
  ::InvalidateRect(ListView, nullptr, FALSE);
  ShowSortArrow();
  std::size_t all = 0;
  for (const NameKind kind : kKinds) all += table_->KindCount(kind);
  // The status gives the rows shown out of all rows of the three kinds, such as 12 of 40.
  SetStatus("Показано строк: " + std::to_string(table_->RowCount()) + " из " + std::to_string(all));
  // The save buttons work only when at least one row is shown.
  const bool any = table_->RowCount() > 0;
  ::EnableWindow(SaveGpx, any);
  ::EnableWindow(SaveCsv, any);
}

// The positions of the rows change: a selection would mean other rows. Item
// by item, as a change of every item at once visits all of them (Wine does).
void FindingsList::ClearSelection() {
  // Its state is zero, so each bit named in the mask is cleared.
  LVITEMW none{};
  none.stateMask = LVIS_FOCUSED;
  const auto focused =
      ::SendMessageW(ListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  // LVM_GETNEXTITEM gives −1 when no row has the focus.
  if (focused >= 0)
    ::SendMessageW(ListView, LVM_SETITEMSTATE, focused, reinterpret_cast<LPARAM>(&none));
  const auto selected = ::SendMessageW(ListView, LVM_GETSELECTEDCOUNT, 0, 0);
  if (selected == 0) return;
  none.stateMask = LVIS_SELECTED;
  // With more than 1000 rows selected, one change of every item at once costs less than a message
  // for each row.
  if (selected > 1000) {
    ::SendMessageW(ListView, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&none));
    return;
  }
  for (const std::size_t row : SelectedRows())
    ::SendMessageW(ListView, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&none));
}

// `index` is the list view's column index as LVN_COLUMNCLICK gives it; one outside the table's
// columns is ignored.
void FindingsList::SortBy(int index) {
  const auto& columns = table_->Columns();
  if (index < 0 || static_cast<std::size_t>(index) >= columns.size()) return;
  const Column column = columns[static_cast<std::size_t>(index)];
  // The same header again turns the order round.
  ascending_ = sort_column_ == column ? !ascending_ : true;
  sort_column_ = column;
  table_->Sort(column, ascending_);
  Refresh();
}

// Only the sort column's header shows an arrow, up for ascending and down for descending.
void FindingsList::ShowSortArrow() {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(ListView, LVM_GETHEADER, 0, 0));
  const auto& columns = table_->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    ::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    // Both arrow bits are cleared first, so a column no longer sorted loses its arrow.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (sort_column_ == columns[i]) item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
    ::SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

// Answers LVN_GETDISPINFOW by copying the cell's text into the list view's own buffer.
void FindingsList::FillCell(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
  const auto& columns = table_->Columns();
  // A row or column outside the table, as when a request comes before the new count is set, gets
  // an empty cell.
  if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= table_->RowCount() ||
      item.iSubItem < 0 || static_cast<std::size_t>(item.iSubItem) >= columns.size()) {
    item.pszText[0] = L'\0';
    return;
  }
  const std::wstring text = WideFromUtf8(table_->Cell(
      static_cast<std::size_t>(item.iItem), columns[static_cast<std::size_t>(item.iSubItem)]));
  // The text is cut to leave room for the NUL: a cell of 300 characters with cchTextMax 260 gives
  // 259 characters and the NUL.
  const std::size_t size = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
  text.copy(item.pszText, size);
  item.pszText[size] = L'\0';
}

// `row` is −1 when no row has the focus or a double click falls below the rows; that case and any
// row past the end do nothing.
void FindingsList::CopyFirstPoint(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= table_->RowCount()) return;
  const std::string point = table_->FirstPoint(static_cast<std::size_t>(row));
  if (point.empty()) {
    SetStatus("У этой строки нет координат.");
  } else if (SetClipboardText(handle_, WideFromUtf8(point))) {
    SetStatus(CopiedText(point));
  } else {
    SetStatus("Буфер обмена занят другой программой: ничего не скопировано.");
  }
}

// Starting at −1, each LVM_GETNEXTITEM gives the next selected row after `row`, in order, and −1
// once none is left.
std::vector<std::size_t> FindingsList::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (int row = -1;;) {
    row = static_cast<int>(
        ::SendMessageW(ListView, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
    if (row < 0) return rows;
    rows.push_back(static_cast<std::size_t>(row));
  }
}

void FindingsList::CopySelected() {
  const std::vector<std::size_t> rows = SelectedRows();
  if (rows.empty()) return;
  if (SetClipboardText(handle_, WithCrLf(table_->RowsText(rows)))) {
    SetStatus("Скопировано строк: " + std::to_string(rows.size()));
  } else {
    SetStatus("Буфер обмена занят другой программой: ничего не скопировано.");
  }
}

void FindingsList::SaveShown(SaveKind kind) {
  // Nothing happens with no rows shown or no save function.
  if (table_->RowCount() == 0 || !save_) return;
  // Copied: the save's boxes let messages through, and a click may reorder
  // the list meanwhile.
  const std::vector<std::uint32_t> rows(table_->Shown().begin(), table_->Shown().end());
  save_(handle_, kind, rows);
}

void FindingsList::SetStatus(const std::string& utf8) {
  ::SetWindowTextW(Status, WideFromUtf8(utf8).c_str());
}

// Ctrl+F puts the focus in the search box with its text selected; other keys go to
// IsDialogMessageW, which turns Enter into IDOK and Esc into IDCANCEL for Command and handles Tab
// and mnemonics.
bool FindingsList::TranslateKey(MSG& message) {
  if (handle_ == nullptr) return false;
  if (message.hwnd != handle_ && !::IsChild(handle_, message.hwnd)) return false;
  if (message.message == WM_KEYDOWN && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) &&
      message.wParam == 'F') {
    ::SetFocus(Search);
    ::SendMessageW(Search, EM_SETSEL, 0, -1);
    return true;
  }
  // IsDialogMessageW also dispatches the keys it does not use itself and returns TRUE for them, so
  // the loop passes nothing on for this window.
  return ::IsDialogMessageW(handle_, &message) != FALSE;
}

LRESULT CALLBACK FindingsList::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message carrying lpCreateParams; messages before it, such as
  // WM_GETMINMAXINFO, find no pointer yet and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* list =
        static_cast<FindingsList*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    list->handle_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(list));
  }
  auto* list = reinterpret_cast<FindingsList*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (list == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's frames.
  try {
    return list->Dispatch(message, wparam, lparam);
  } catch (...) {
    // The error is shown in a box owned by the list, and 0 is returned as for a message handled.
    ShowException(window);
    return 0;
  }
}

LRESULT FindingsList::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_SIZE:
      PlaceControls();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      // The smallest tracking size, scaled to the current dpi: 520 by 240 at 96 dpi.
      limits->ptMinTrackSize = {ScaleToDpi(kMinWidth, dpi_), ScaleToDpi(kMinHeight, dpi_)};
      return 0;
    }
    case WM_DPICHANGED: {
      // The new dpi comes in HIWORD(wparam); font and layout are redone before the window moves to
      // the rectangle the system suggests.
      ApplyDpi(HIWORD(wparam));
      MoveToSuggestedRect(handle_, lparam);
      return 0;
    }
    case WM_ACTIVATE:
      // The focused control is kept when the list is deactivated and given the focus again on
      // activation; the list view stands in when none was kept or it is gone.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(handle_, focus)) focus_ = focus;
      } else {
        ::SetFocus(focus_ != nullptr && ::IsWindow(focus_) ? focus_ : ListView);
      }
      return 0;
    // The last message the window gets: the stored pointer is cleared so later messages go to
    // DefWindowProcW, and every handle is set to null so Show creates the window anew and Close
    // does nothing.
    case WM_NCDESTROY: {
      const HWND window = handle_;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      handle_ = nullptr;
      ListView = Search = Status = SaveGpx = SaveCsv = search_label_ = focus_ = nullptr;
      for (HWND& box : Kinds) box = nullptr;
      // The handle was kept in `window`, as handle_ is already null.
      return ::DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(handle_, message, wparam, lparam);
}

void FindingsList::Command(WORD id, WORD code, HWND control) {
  // BS_AUTOCHECKBOX has already changed the box's state by BN_CLICKED, so BM_GETCHECK gives the
  // new one.
  if (id >= kKindId && id < kKindId + 3 && code == BN_CLICKED) {
    const bool shown = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    table_->ShowKind(kKinds[id - kKindId], shown);
    Refresh();
  } else if (id == kSearchId && code == EN_CHANGE) {
    table_->Search(Utf8FromWide(WindowText(Search)));
    Refresh();
  } else if (id == kGpxId && code == BN_CLICKED) {
    SaveShown(SaveKind::kGpx);
  } else if (id == kCsvId && code == BN_CLICKED) {
    SaveShown(SaveKind::kCsv);
  } else if (id == IDOK) {
    // Enter: a row's point, or the button that has the focus.
    const HWND focus = ::GetFocus();
    // Enter on the list copies the focused row's first point; on a push button it clicks it.
    if (focus == ListView) {
      CopyFirstPoint(static_cast<int>(
          ::SendMessageW(ListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
    } else if (focus != nullptr && IsClass(focus, L"Button") &&
               (::GetWindowLongPtrW(focus, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON) {
      ::SendMessageW(focus, BM_CLICK, 0, 0);
    }
  } else if (id == IDCANCEL) {
    // Esc destroys the window only; the object stays and Show opens it again.
    Close();
  }
}

LRESULT FindingsList::Notify(const NMHDR& header) {
  // Only the list view's notifications are handled; others get 0.
  if (header.hwndFrom != ListView) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      // The list view writes the text into the buffer the notification points to, so FillCell
      // needs it writable.
      FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case LVN_COLUMNCLICK:
      // iSubItem is the clicked column's index, matched against the table's columns in SortBy.
      SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return 0;
    case NM_DBLCLK:
      // iItem is −1 for a double click below the rows, which CopyFirstPoint ignores.
      CopyFirstPoint(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return 0;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
      // Ctrl+C copies the selected rows; Ctrl+A selects every row in one change of all items.
      if (KeyDown(VK_CONTROL) && key == 'C') CopySelected();
      if (KeyDown(VK_CONTROL) && key == 'A') {
        LVITEMW all{};
        all.state = all.stateMask = LVIS_SELECTED;
        ::SendMessageW(ListView, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(&all));
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace morvane::win32
