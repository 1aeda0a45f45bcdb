// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo_log.h"

#include <algorithm>
#include <new>

#include "text.h"

namespace morvane::win32 {
namespace {

LRESULT Send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return ::SendMessageW(window, message, wparam, lparam);
}

// Inserts `text` at the end of `memo` as one edit, the caret at the start of
// the last line; false when the edit box could not take it.
bool InsertAtEnd(HWND memo, const std::wstring& text) {
  const LRESULT before = ::GetWindowTextLengthW(memo);
  // No repaint until the whole text is in.
  Send(memo, WM_SETREDRAW, FALSE);
  Send(memo, EM_SETSEL, before, before);
  Send(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  const bool inserted = ::GetWindowTextLengthW(memo) == before + static_cast<LRESULT>(text.size());
  // The caret goes to the start of the last line, which brings the newest
  // lines into view.
  const LRESULT last_line = Send(memo, EM_GETLINECOUNT) - 1;
  const LRESULT last_start = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(last_line));
  Send(memo, EM_SETSEL, last_start, last_start);
  Send(memo, WM_SETREDRAW, TRUE);
  Send(memo, EM_SCROLLCARET);
  ::InvalidateRect(memo, nullptr, TRUE);
  return inserted;
}

}  // namespace

bool AppendLine(HWND memo, const std::wstring& line) {
  return InsertAtEnd(memo, (::GetWindowTextLengthW(memo) > 0 ? L"\r\n" : L"") + line);
}

MemoLog::~MemoLog() { Insert(); }

void MemoLog::Line(std::string_view utf8) {
  // Lines in an edit box are parted by CR LF; the first of a run starts a
  // line of its own below any text there.
  if (begun_ || ::GetWindowTextLengthW(memo_) > 0) text_ += L"\r\n";
  begun_ = true;
  const std::size_t start = text_.size();
  text_ += WideFromUtf8(utf8);
  // The edit box would end the text at a NUL.
  std::replace(text_.begin() + static_cast<std::ptrdiff_t>(start), text_.end(), L'\0', L'\xFFFD');
}

void MemoLog::End(std::uint64_t mismatches, std::string_view output_name) {
  ReportText::End(mismatches, output_name);
  if (!Insert()) throw std::bad_alloc();
}

bool MemoLog::Insert() noexcept {
  if (text_.empty()) return true;
  const bool inserted = InsertAtEnd(memo_, text_);
  text_.clear();
  return inserted;
}

}  // namespace morvane::win32
