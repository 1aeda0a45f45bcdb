// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-win32-list-bench [--reps N] [--rows N]: the Windows window's list
// of a run's mismatches at N rows (default 100,000), timed in one process,
// REPS rounds (default 5) with the order of the two contenders rotated:
//   table   the engine's table alone (made, sorted by the street both ways,
//           a kind hidden, a search): what any window over it pays at least;
//   window  the list window doing the same from its controls, each step
//           until the list view has painted: opening it, a click on the
//           street's header twice, a kind's check box, the search typed.
// Prints medians, minima and maxima, the ratios of the medians, and the
// memory the open list costs beyond the run's kept mismatches (private
// bytes the program's own allocations hold, and private bytes and working
// set from GetProcessMemoryInfo, before and after the first opening, sort
// and search). Needs a display (under Wine: an X
// server).
#include <windows.h>
// Needs the types windows.h declares.
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "application.h"
#include "findings_list.h"
#include "morvane/mismatch_table.h"
#include "morvane/run_maps.h"
#include "text.h"

// Every allocation of the program counted, as the heap tells its size: the
// bytes the list holds beyond the run, whatever the system's counters say
// (Wine's private bytes do not move).
namespace {
std::atomic<std::size_t> live_bytes{0};
}  // namespace

void* operator new(std::size_t size) {
  void* block = ::HeapAlloc(::GetProcessHeap(), 0, size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  live_bytes += ::HeapSize(::GetProcessHeap(), 0, block);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  live_bytes -= ::HeapSize(::GetProcessHeap(), 0, block);
  ::HeapFree(::GetProcessHeap(), 0, block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

using Clock = std::chrono::steady_clock;
using morvane::MismatchTable;
using morvane::NameKind;

// A run's mismatches as a real run keeps them: two-point streets on one
// map, the kinds mixed as in a map with a few typos.
morvane::RunOutcome MakeRun(long rows) {
  morvane::RunOutcome run;
  run.maps = {"C:\\maps\\roads.mp"};
  run.ended = 1;
  run.mismatches.StartMap(run.maps.front());
  char street[64], label[64], coordinates[96];
  for (long i = 0; i < rows; ++i) {
    const long n = (i * 7919) % rows;  // not in the order of any column
    std::snprintf(street, sizeof street, "Улица %ld", n);
    std::snprintf(label, sizeof label, "улица Садовая %ld", n % 1000);
    std::snprintf(coordinates, sizeof coordinates, "(55.%05ld,37.%05ld),(55.%05ld,37.%05ld)",
                  n % 100000, (n * 7) % 100000, (n + 3) % 100000, (n * 7 + 5) % 100000);
    const NameKind kind = i % 10 == 0   ? NameKind::kSame
                          : i % 10 == 1 ? NameKind::kNear
                                        : NameKind::kDifferent;
    run.mismatches.Add(street, label, coordinates, kind);
  }
  run.mismatches.Shrink();
  return run;
}

struct Memory {
  double heap_kib = 0, private_kib = 0, working_kib = 0;
};

Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return {live_bytes / 1024.0, counters.PrivateUsage / 1024.0, counters.WorkingSetSize / 1024.0};
}

void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

double Seconds(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void ClickHeader(HWND list, int column) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT place{};
  ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&place));
  const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(header, WM_LBUTTONUP, 0, at);
}

using Steps = std::map<std::string, double>;

Steps TimeTable(const morvane::RunOutcome& run) {
  Steps steps;
  MismatchTable* table = nullptr;
  steps["open"] = Seconds([&] { table = new MismatchTable(run.mismatches, false); });
  steps["sort"] = Seconds([&] { table->Sort(MismatchTable::Column::kStreet, true); });
  steps["sort again"] = Seconds([&] { table->Sort(MismatchTable::Column::kStreet, false); });
  steps["kind"] = Seconds([&] { table->ShowKind(NameKind::kDifferent, false); });
  steps["search"] = Seconds([&] { table->Search("садовая 99"); });
  delete table;
  return steps;
}

// Each step until the list view has painted what it shows.
Steps TimeWindow(const morvane::RunOutcome& run, std::vector<Memory>* memory) {
  Steps steps;
  morvane::win32::FindingsList list(nullptr);
  auto painted = [&] { ::UpdateWindow(list.ListView); };
  auto note = [&] {
    if (memory != nullptr) memory->push_back(MemoryNow());
  };
  note();
  steps["open"] = Seconds([&] {
    list.Show(&run);
    painted();
  });
  note();
  steps["sort"] = Seconds([&] {
    ClickHeader(list.ListView, 1);
    painted();
  });
  steps["sort again"] = Seconds([&] {
    ClickHeader(list.ListView, 1);
    painted();
  });
  note();
  steps["kind"] = Seconds([&] {
    ::SendMessageW(list.Kinds[2], BM_CLICK, 0, 0);
    painted();
  });
  steps["search"] = Seconds([&] {
    ::SetWindowTextW(list.Search, morvane::win32::WideFromUtf8("садовая 99").c_str());
    painted();
  });
  note();
  if (list.Table()->RowCount() == 0) {
    std::fputs("morvane-win32-list-bench: the search found nothing\n", stderr);
    std::exit(1);
  }
  list.Close();
  Pump();
  return steps;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int reps = 5;
  long rows = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--reps" && i + 1 < argc) {
      reps = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--rows" && i + 1 < argc) {
      rows = std::max(1, _wtoi(argv[++i]));
    } else {
      std::fputs("usage: morvane-win32-list-bench [--reps N] [--rows N]\n", stderr);
      return 2;
    }
  }
  morvane::win32::Application application;
  const Memory before_run = MemoryNow();
  const morvane::RunOutcome run = MakeRun(rows);
  const Memory after_run = MemoryNow();

  // The first opening, in a process that has not opened one yet.
  std::vector<Memory> memory;
  std::map<std::string, std::map<std::string, std::vector<double>>> times;
  for (const auto& [step, seconds] : TimeWindow(run, &memory))
    times["window"][step].push_back(seconds);
  for (int round = 0; round < reps; ++round) {
    const bool table_first = round % 2 == 0;
    for (int k = 0; k < 2; ++k) {
      const bool table = (k == 0) == table_first;
      const Steps steps = table ? TimeTable(run) : TimeWindow(run, nullptr);
      for (const auto& [step, seconds] : steps)
        times[table ? "table" : "window"][step].push_back(seconds);
    }
    std::fprintf(stderr, "round %d/%d done\n", round + 1, reps);
  }

  std::printf("%ld rows, %d rounds (and the window's first opening), seconds\n", rows, reps);
  std::printf("%-8s %-11s %8s %8s %8s\n", "", "step", "median", "min", "max");
  const char* const order[] = {"open", "sort", "sort again", "kind", "search"};
  for (const char* contender : {"table", "window"}) {
    for (const char* step : order) {
      const std::vector<double>& values = times[contender][step];
      std::printf("%-8s %-11s %8.4f %8.4f %8.4f\n", contender, step, Median(values),
                  *std::min_element(values.begin(), values.end()),
                  *std::max_element(values.begin(), values.end()));
    }
  }
  for (const char* step : order) {
    std::printf("window / table  %-11s %7.2f\n", step,
                Median(times["window"][step]) / Median(times["table"][step]));
  }
  std::printf("memory, KiB          new    private  working set\n");
  std::printf("the kept run      %9.0f %9.0f %12.0f\n", after_run.heap_kib - before_run.heap_kib,
              after_run.private_kib - before_run.private_kib,
              after_run.working_kib - before_run.working_kib);
  const char* const moments[] = {"list open", "sorted", "searched"};
  for (std::size_t i = 1; i < memory.size(); ++i) {
    std::printf("+ %-15s %9.0f %9.0f %12.0f\n", moments[i - 1],
                memory[i].heap_kib - memory[0].heap_kib,
                memory[i].private_kib - memory[0].private_kib,
                memory[i].working_kib - memory[0].working_kib);
  }
  return 0;
}
