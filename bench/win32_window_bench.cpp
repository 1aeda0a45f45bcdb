// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-win32-window-bench [--reps N] [--scan] [--memo edit|rich|both]
// [--lines N | MAP]: the Windows window's run over MAP against its floors,
// timed in one process, REPS rounds with the order rotated each round. Without MAP it writes a map
// of N streets (default 100,000) whose address differs from their label,
// each with two points, as most streets have: a report of N lines.
//   pass    the pass alone, its report kept in memory (what morvane-cli does
//           before it prints);
//   edit    a bare multi-line edit box like Memo1, given the whole decoded
//           report in one SetWindowText: what any window that shows the
//           report in the system's edit box pays at least;
//   rich    the same in the rich edit control (Msftedit.dll, RICHEDIT50W)
//           in plain text mode, Memo1's styles and font: what Memo1 would
//           pay as that control. --memo picks which of the two bare
//           controls are timed (default: edit);
//   window  a click on Button1 of the real form, OpenDialog1 answering MAP,
//           until the handler returns and Memo1 has painted.
// Prints medians, minima and maxima and the ratios of the medians. Needs a
// display (under Wine: an X server).
#include <windows.h>
// Needs the types windows.h declares.
#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "line_list_log.h"
#include "morvane/report_text.h"
#include "morvane/transfer_street_names.h"
#include "text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the processor time of this thread, which runs the whole
// pass and the edit box: on a busy machine the second moves far less.
struct Times {
  double wall = 0;
  double cpu = 0;
};

double ThreadSeconds() {
  FILETIME created, ended, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user);
  auto seconds = [](const FILETIME& time) {
    return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

class Stopwatch {
 public:
  Stopwatch() : wall_(Clock::now()), cpu_(ThreadSeconds()) {}
  Times Elapsed() const {
    return {std::chrono::duration<double>(Clock::now() - wall_).count(), ThreadSeconds() - cpu_};
  }

 private:
  Clock::time_point wall_;
  double cpu_;
};

// Answers with the map instead of asking.
class FixedAnswer : public morvane::win32::OpenDialog {
 public:
  explicit FixedAnswer(std::wstring path) : path_(std::move(path)) {}

 protected:
  std::optional<std::vector<std::wstring>> Ask(HWND, const std::wstring&) override {
    return std::vector<std::wstring>{path_};
  }

 private:
  std::wstring path_;
};

struct Settings {
  int reps = 5;
  bool scan = false;
  bool edit = true;
  bool rich = false;
  long lines = 100000;
  std::string map;
};

// A map whose report has `streets` mismatch lines.
void WriteStreets(const std::string& path, long streets) {
  std::FILE* out = _wfopen(morvane::win32::WideFromUtf8(path).c_str(), L"wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + path);
  for (long i = 0; i < streets; ++i) {
    std::fprintf(out,
                 "[POLYLINE]\r\nType=0x6\r\nLabel=Street %ld\r\nStreetDesc=Road %ld\r\n"
                 "Data0=(55.%05ld,37.%05ld),(55.%05ld,37.%05ld)\r\n[END]\r\n\r\n",
                 i, i, i % 100000, (i * 7) % 100000, (i + 3) % 100000, (i * 7 + 5) % 100000);
  }
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
}

void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

morvane::Mode ModeOf(const Settings& settings) {
  return settings.scan ? morvane::Mode::kScanOnly : morvane::Mode::kTransfer;
}

// The report as Memo1 shows it, decoded, lines parted by CR LF.
std::wstring DecodedReport(const Settings& settings) {
  class Shown : public morvane::ReportText {
   public:
    std::wstring text;
    void Line(std::string_view utf8) override {
      if (!text.empty()) text += L"\r\n";
      text += morvane::win32::WideFromUtf8(utf8);
    }
  } shown;
  morvane::TransferStreetNames(settings.map, ModeOf(settings), morvane::kDefaultTypeList, shown);
  return shown.text;
}

Times TimePass(const Settings& settings) {
  const Stopwatch stopwatch;
  morvane::LineListLog log;
  morvane::TransferStreetNames(settings.map, ModeOf(settings), morvane::kDefaultTypeList, log);
  return stopwatch.Elapsed();
}

// A bare control of `window_class` in the place and with the style and font
// of the real Memo1, given the whole report at once.
Times TimeControl(const std::wstring& report, HWND like, const wchar_t* window_class) {
  TForm1 form;  // for a parent and the font of the real Memo1
  form.Show(SW_SHOWNORMAL);
  Pump();
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(like, GWL_STYLE));
  const HWND control = ::CreateWindowExW(WS_EX_CLIENTEDGE, window_class, L"", style, 0, 33, 642,
                                         496, form.Handle(), nullptr, nullptr, nullptr);
  if (control == nullptr) throw std::runtime_error("cannot create the control");
  ::SendMessageW(control, WM_SETFONT, ::SendMessageW(like, WM_GETFONT, 0, 0), FALSE);
  if (window_class == std::wstring(MSFTEDIT_CLASS)) {
    // Plain text as Memo1 holds it; the limit would be 64 KiB otherwise.
    ::SendMessageW(control, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO, 0);
    ::SendMessageW(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  } else {
    ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
  }
  const Stopwatch stopwatch;
  ::SetWindowTextW(control, report.c_str());
  ::UpdateWindow(control);
  const Times times = stopwatch.Elapsed();
  if (::GetWindowTextLengthW(control) < static_cast<int>(report.size()) - 1)
    throw std::runtime_error("the control did not take the whole report");
  return times;
}

Times TimeWindow(const Settings& settings, std::size_t& lines) {
  // A failure would wait for an OK in its box: say it here instead.
  TForm1 form(std::make_unique<FixedAnswer>(morvane::win32::WideFromUtf8(settings.map)),
              morvane::fs::HostFileSystem(), {},
              [](HWND, const std::wstring& text, const std::wstring&, UINT) {
                std::fprintf(stderr, "morvane-win32-window-bench: %s\n",
                             morvane::win32::Utf8FromWide(text).c_str());
                std::exit(1);
                return IDOK;
              });
  form.Show(SW_SHOWNORMAL);
  Pump();  // the empty window is painted before the run
  ::SendMessageW(form.CheckBox1, BM_SETCHECK, settings.scan ? BST_CHECKED : BST_UNCHECKED, 0);
  const Stopwatch stopwatch;
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
  ::UpdateWindow(form.Memo1);
  const Times times = stopwatch.Elapsed();
  lines = static_cast<std::size_t>(::SendMessageW(form.Memo1, EM_GETLINECOUNT, 0, 0));
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<Settings> Parse(int argc, wchar_t** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--reps" && i + 1 < argc) {
      settings.reps = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--scan") {
      settings.scan = true;
    } else if (arg == L"--memo" && i + 1 < argc) {
      const std::wstring memo = argv[++i];
      if (memo != L"edit" && memo != L"rich" && memo != L"both") return std::nullopt;
      settings.edit = memo != L"rich";
      settings.rich = memo != L"edit";
    } else if (arg == L"--lines" && i + 1 < argc) {
      settings.lines = std::max(1, _wtoi(argv[++i]));
    } else if (settings.map.empty() && !arg.starts_with(L"-")) {
      settings.map = morvane::win32::Utf8FromWide(arg);
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::optional<Settings> settings = Parse(argc, argv);
  if (!settings) {
    std::fputs(
        "usage: morvane-win32-window-bench [--reps N] [--scan] [--memo edit|rich|both]"
        " [--lines N | MAP]\n",
        stderr);
    return 2;
  }
  morvane::win32::Application application;
  const bool own_map = settings->map.empty();
  if (own_map) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    settings->map = morvane::win32::Utf8FromWide(folder) + "morvane-win32-bench.mp";
    WriteStreets(settings->map, settings->lines);
  }
  const std::wstring report = DecodedReport(*settings);
  const TForm1 model;  // its Memo1 is what the bare edit box copies
  const HWND memo_style = model.Memo1;

  if (settings->rich && ::LoadLibraryW(L"Msftedit.dll") == nullptr) {
    std::fputs("morvane-win32-window-bench: no Msftedit.dll\n", stderr);
    return 1;
  }
  std::size_t lines = 0;
  std::vector<std::pair<const char*, std::function<Times()>>> contenders = {
      {"pass", [&] { return TimePass(*settings); }},
      {"window", [&] { return TimeWindow(*settings, lines); }},
  };
  if (settings->edit) {
    contenders.push_back({"edit", [&] { return TimeControl(report, memo_style, L"EDIT"); }});
  }
  if (settings->rich) {
    contenders.push_back({"rich", [&] { return TimeControl(report, memo_style, MSFTEDIT_CLASS); }});
  }
  std::map<std::string, std::vector<double>> wall, cpu;
  for (int round = 0; round < settings->reps; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      const auto& [name, run] = contenders[(k + round) % contenders.size()];
      const Times times = run();
      wall[name].push_back(times.wall);
      cpu[name].push_back(times.cpu);
    }
    std::fprintf(stderr, "round %d/%d done\n", round + 1, settings->reps);
  }

  std::printf("%s, %zu lines in Memo1 (%zu characters), %d rounds, seconds\n",
              settings->scan ? "scan" : "transfer", lines, report.size(), settings->reps);
  std::printf("%-8s %8s %8s %8s %10s\n", "", "median", "min", "max", "cpu median");
  std::map<std::string, double> wall_median, cpu_median;
  for (const auto& [name, run] : contenders) {
    const std::vector<double>& values = wall[name];
    wall_median[name] = Median(values);
    cpu_median[name] = Median(cpu[name]);
    std::printf("%-8s %8.3f %8.3f %8.3f %10.3f\n", name, wall_median[name],
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()), cpu_median[name]);
  }
  for (const auto& [floor, run] : contenders) {
    if (floor == std::string("window")) continue;
    std::printf("window / %-5s %7.2f   (cpu %.2f)\n", floor,
                wall_median["window"] / wall_median[floor],
                cpu_median["window"] / cpu_median[floor]);
  }
  if (settings->edit && settings->rich) {
    std::printf("rich / edit    %7.2f   (cpu %.2f)\n", wall_median["rich"] / wall_median["edit"],
                cpu_median["rich"] / cpu_median["edit"]);
  }
  if (own_map) {
    ::DeleteFileW(morvane::win32::WideFromUtf8(settings->map).c_str());
    ::DeleteFileW(morvane::win32::WideFromUtf8(morvane::OutputPathFor(settings->map)).c_str());
  }
  return 0;
}
