// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-drop-files PATH...: drops the files onto Form1 of the running
// window, found through Win32, with the WM_DROPFILES a file manager's drop
// ends in. For looking at drops under Wine, where xdotool cannot drag files
// onto a window; exits 1 when there is no such window.
#include <windows.h>
// Needs the types windows.h declares.
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const HWND form = ::FindWindowW(L"TForm1", nullptr);
  if (form == nullptr || argc < 2) {
    std::fputs("morvane-drop-files: no Form1 is open, or no file given\n", stderr);
    return 1;
  }
  std::wstring names;
  for (int i = 1; i < argc; ++i) {
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(argv[i], MAX_PATH, full, nullptr);
    names.append(length > 0 && length < MAX_PATH ? full : argv[i]).push_back(L'\0');
  }
  names.push_back(L'\0');
  // The drop as the shell's ends in: a DROPFILES and the wide names after
  // it, in the memory of the window's process, where the window reads it.
  std::string drop(sizeof(DROPFILES) + names.size() * sizeof(wchar_t), '\0');
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.pt = {20, 60};
  header.fWide = TRUE;
  std::memcpy(drop.data(), &header, sizeof header);
  std::memcpy(drop.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
  DWORD id = 0;
  ::GetWindowThreadProcessId(form, &id);
  const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
  void* remote = process != nullptr ? ::VirtualAllocEx(process, nullptr, drop.size(),
                                                       MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                                    : nullptr;
  // The window's DragFinish cannot free this memory, which is no heap block
  // of its own: a few bytes left for each drop by hand, under Wine, where
  // such a block is refused quietly.
  if (remote == nullptr ||
      !::WriteProcessMemory(process, remote, drop.data(), drop.size(), nullptr) ||
      !::PostMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0)) {
    std::fputs("morvane-drop-files: the window's process took no drop\n", stderr);
    return 1;
  }
  ::CloseHandle(process);
  return 0;
}
