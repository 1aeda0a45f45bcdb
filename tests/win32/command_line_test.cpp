// SPDX-License-Identifier: GPL-3.0-or-later
// Maps named on morvane.exe's command line: how the line is split, and the
// real program started with one, as Explorer's "Open with" starts it.
#include "command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

// The first word is the program, quoted or not, and is dropped; each later word is a map, and
// quotes keep spaces and Cyrillic in one path.
TEST(CommandLineMaps, TheWordsAfterTheProgram) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> maps;
  } cases[] = {
      {L"", {}},
      {L"morvane.exe", {}},
      {L"\"C:\\Program Files\\Morvane\\morvane.exe\"", {}},
      {L"morvane.exe a.mp", {L"a.mp"}},
      {L"\"C:\\Program Files\\Morvane\\morvane.exe\" \"C:\\Карты\\дороги 1.mp\" b.mp",
       {L"C:\\Карты\\дороги 1.mp", L"b.mp"}},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::CommandLineMaps(c.line), c.maps) << c.line;
}

// The top-level form of process `id`, or none.
HWND FormOf(DWORD id) {
  // Search carries the process id in and the found window out through EnumWindows' LPARAM, because
  // the lambda captures nothing and must convert to a plain callback.
  struct Search {
    DWORD id;
    HWND form = nullptr;
  } search{id};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        // Returning TRUE keeps the enumeration going; FALSE on the first match stops it.
        if (owner != s->id || std::wstring(name) != L"TForm1") return TRUE;
        s->form = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.form;
}

// Memo1's lines, asked of the other program's window.
std::vector<std::wstring> MemoLinesOf(HWND form) {
  HWND memo = ::FindWindowExW(form, nullptr, L"Edit", nullptr);
  // The form has more than one Edit child; only the multiline one is Memo1.
  while (memo != nullptr && !(::GetWindowLongPtrW(memo, GWL_STYLE) & ES_MULTILINE)) {
    memo = ::FindWindowExW(form, memo, L"Edit", nullptr);
  }
  if (memo == nullptr) return {};
  // WM_GETTEXTLENGTH counts no terminating NUL, hence the +1; WM_GETTEXT returns the characters
  // copied without it, so the resize drops the NUL.
  std::wstring text(static_cast<std::size_t>(::SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      ::SendMessageW(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // Splits at CRLF: "a\r\nb\r\n" gives "a", "b" and a trailing "", which is dropped below.
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(Program, RunsTheMapsItIsStartedWith) {
  ScratchFolder folder;
  WriteBytes(folder.File("дороги 1.mp"), kMap);
  // The path is quoted because its name holds a space.
  std::wstring line = L"\"morvane.exe\" \"" + W(folder.File("дороги 1.mp")) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets a writable buffer rather than a
  // literal.
  ASSERT_TRUE(::CreateProcessW(win32::WideFromUtf8(MORVANE_WINDOW_EXE).c_str(), line.data(),
                               nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << ::GetLastError();
  ::CloseHandle(process.hThread);
  HWND form = nullptr;
  std::vector<std::wstring> lines;
  // Polls every 100 ms, up to 300 times (about 30 s), finding the window first and then reading
  // Memo1 until it shows one run's lines.
  for (int tries = 0; tries < 300 && lines != RunLines("дороги 1.mp", 1); ++tries) {
    ::Sleep(100);
    if (form == nullptr) form = FormOf(process.dwProcessId);
    if (form != nullptr) lines = MemoLinesOf(form);
  }
  EXPECT_EQ(lines, RunLines("дороги 1.mp", 1));
  EXPECT_EQ(folder.Listing(), "дороги 1.mp дороги 1.mp_out.mp");
  if (form != nullptr) ::PostMessageW(form, WM_CLOSE, 0, 0);
  // Closing the form should end the process; after 10 s it is killed and the test fails.
  if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    ADD_FAILURE() << "the window did not close";
  }
  // Starts at 1 so that a failed GetExitCodeProcess cannot pass as exit code 0.
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  EXPECT_EQ(status, 0u);
  ::CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace morvane::testing
