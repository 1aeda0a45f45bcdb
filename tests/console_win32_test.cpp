// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-cli.exe in a console. Its report shows every letter of a map's
// code page and the output's whole name, whatever the console's code page.
// Ctrl-C in the middle of a large map: the run removes its temporary file
// and the output name it created, keeps an earlier output exactly, and ends
// with the status a Ctrl-C gives. It needs a console of its own
// (scripts/test.d/50-windows.sh starts it in one), so it is a program of its
// own: its exit status is the verdict, and what failed goes to the file
// named by its second argument.
//
//   morvane_console_test.exe MORVANE-CLI.EXE REPORT-FILE
#include <windows.h>

#include <cstdio>
#include <string>

#include "code_page_maps.h"
#include "test_support.h"

namespace {

using morvane::testing::ReadBytes;
using morvane::testing::ScratchFolder;

std::FILE* report = stderr;

bool Expect(bool ok, const std::string& what) {
  if (!ok) std::fprintf(report, "failed: %s\n", what.c_str());
  return ok;
}

// Survives the Ctrl-C it sends to the whole console.
BOOL WINAPI KeepGoing(DWORD /*event*/) { return TRUE; }

// About 128 MiB: long enough under Wine for the run to be caught half-way.
void WriteLargeMap(const std::string& path) {
  std::string block;
  while (block.size() < (1u << 20)) {
    block += "[POLYLINE]\r\nType=0x6\r\nStreetDesc=A\r\nLabel=B\r\nData0=(1,2)\r\n[END]\r\n";
  }
  std::FILE* out = _wfopen(morvane::testing::PathFromUtf8(path).c_str(), L"wb");
  for (int i = 0; i < 128 && out != nullptr; ++i) std::fwrite(block.data(), 1, block.size(), out);
  if (out != nullptr) std::fclose(out);
}

// The size of the temporary file beside `output`, or -1 while there is none.
long long UnfinishedSize(const std::string& output) {
  const std::wstring pattern =
      morvane::testing::PathFromUtf8(output + ".morvane-unfinished-*.tmp").wstring();
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  ::FindClose(search);
  return (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

bool InterruptRun(const std::wstring& cli, bool earlier_output) {
  const std::string label = earlier_output ? "earlier output: " : "new output: ";
  ScratchFolder folder;
  const std::string map = folder.File("roads.mp");
  const std::string output = map + "_out.mp";
  WriteLargeMap(map);
  if (earlier_output) morvane::testing::WriteBytes(output, "earlier result\r\n");
  const std::string before = folder.Listing();

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE null =
      ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
  std::wstring command =
      L"\"" + cli + L"\" \"" + morvane::testing::PathFromUtf8(map).wstring() + L"\"";
  PROCESS_INFORMATION child{};
  if (!Expect(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &child),
              label + "start morvane-cli.exe")) {
    return false;
  }
  // Waits for megabytes of the new map, then presses Ctrl-C.
  bool midway = false;
  for (int waited = 0; waited < 60000 && !midway; ++waited) {
    if (::WaitForSingleObject(child.hProcess, 1) == WAIT_OBJECT_0) break;
    midway = UnfinishedSize(output) >= (4 << 20);
  }
  bool ok = Expect(midway, label + "caught in the middle of the map");
  if (midway) ok &= Expect(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0, label + "Ctrl-C");
  ::WaitForSingleObject(child.hProcess, 60000);
  DWORD status = 0;
  ::GetExitCodeProcess(child.hProcess, &status);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  ::CloseHandle(null);
  if (!midway) return false;
  char text[32];
  std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(status));
  ok &= Expect(status == STATUS_CONTROL_C_EXIT, label + "exit status " + text);
  ok &= Expect(folder.Listing() == before, label + "left " + folder.Listing());
  if (earlier_output) {
    ok &= Expect(ReadBytes(output) == "earlier result\r\n", label + "earlier output kept");
  }
  return ok;
}

// The console's whole screen buffer, row after row: a line longer than a row
// reads on in the next.
std::wstring ScreenText() {
  const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return {};
  std::wstring text(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()), {0, 0},
                                &read);
  text.resize(read);
  return text;
}

void ClearScreen() {
  const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return;
  DWORD written = 0;
  ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y,
                                {0, 0}, &written);
  ::SetConsoleCursorPosition(console, {0, 0});
}

std::wstring Wide(const std::string& utf8) {
  return morvane::testing::PathFromUtf8(utf8).wstring();
}

// A Polish map named in letters Windows-1251 lacks, scanned with the
// report on the console: both read right on the screen.
bool ReportOnTheConsole(const std::wstring& cli) {
  ScratchFolder folder;
  const auto& polish = morvane::testing::CodePageMaps().front();
  const std::string map = folder.File("łódź.mp");
  morvane::testing::WriteBytes(map, morvane::testing::MapBytes(polish));
  ClearScreen();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring command = L"\"" + cli + L"\" --scan \"" + Wide(map) + L"\"";
  PROCESS_INFORMATION child{};
  if (!Expect(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &child),
              "console: start morvane-cli.exe")) {
    return false;
  }
  ::WaitForSingleObject(child.hProcess, 60000);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  const std::wstring screen = ScreenText();
  bool ok = Expect(screen.find(Wide(polish.shown)) != std::wstring::npos,
                   "console: the Polish street on the screen");
  ok &= Expect(screen.find(L"łódź.mp_out.mp необходимо") != std::wstring::npos,
               "console: the output's name on the screen");
  ClearScreen();
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  report = _wfopen(argv[2], L"wb");  // "\n" line ends, for the script
  if (report == nullptr) return 2;
  ::SetConsoleCtrlHandler(KeepGoing, TRUE);
  bool ok = ReportOnTheConsole(argv[1]);
  for (const bool earlier_output : {false, true}) ok &= InterruptRun(argv[1], earlier_output);
  std::fprintf(report, "%s\n", ok ? "passed" : "FAILED");
  std::fclose(report);
  return ok ? 0 : 1;
}
