// SPDX-License-Identifier: GPL-3.0-or-later
// morvane-list-bench [--reps N] MAP: the list of the window's last run over
// MAP, for bench/list.sh. Runs the window's scan once, as the window bench
// does, then opens the list, sorts it by two columns, filters it by a kind
// and by a search, and closes it, N times, each step until it is painted.
// Prints the median of each step beside the run's own time, and the memory
// the list took beyond the run's. Meant for the offscreen platform.
#include <QElapsedTimer>
#include <QHeaderView>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "morvane/io_failure.h"
#include "morvane/name_kind.h"

namespace {

class FixedAnswer : public OpenDialog {
 public:
  explicit FixedAnswer(QString path) : path_(std::move(path)) {}

 protected:
  std::optional<QStringList> Ask(QWidget*, const QString&) override { return QStringList{path_}; }

 private:
  QString path_;
};

void ProcessPendingEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

double Seconds(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  ProcessPendingEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A line of /proc/self/status, in KiB.
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// Starts the peak of resident memory again from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char* argv[]) {
  morvane::Application application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  int reps = 7;
  if (args.size() == 3 && args[0] == QStringLiteral("--reps")) {
    reps = args[1].toInt();
    args = args.mid(2);
  }
  if (args.size() != 1 || reps < 1 || args[0].startsWith(u'-')) {
    std::fputs("usage: morvane-list-bench [--reps N] MAP\n", stderr);
    return 2;
  }

  TForm1 form1(std::make_unique<FixedAnswer>(args[0]));
  form1.show();
  while (!form1.windowHandle()->isExposed()) QCoreApplication::processEvents();
  ProcessPendingEvents();
  form1.CheckBox1->setChecked(true);
  double run = 0;
  try {
    run = Seconds([&] { form1.Button1->click(); });
  } catch (const morvane::IoFailure& failure) {
    std::fprintf(stderr, "morvane-list-bench: %s\n", morvane::DisplayMessage(failure).c_str());
    return 1;
  }
  // The report in Memo1 is the run's; what the list adds is measured from here.
  ResetPeak();
  const long before = StatusKib("VmRSS");

  std::vector<double> open, sort_street, sort_points, sort_place, kind, search, search_again, close;
  long open_kib = 0;
  int rows = 0;
  for (int rep = 0; rep < reps; ++rep) {
    open.push_back(Seconds([&] {
      form1.ShowListClick();
      while (!form1.List()->windowHandle()->isExposed()) QCoreApplication::processEvents();
    }));
    FindingsList* list = form1.List();
    rows = list->Table->model()->rowCount();
    if (rep == 0) open_kib = StatusKib("VmRSS") - before;
    kind.push_back(Seconds([&] { list->KindBoxes[0]->setChecked(false); }));
    // The first search folds every name; the next finds in them.
    search.push_back(Seconds([&] { list->SearchEdit->setText(QString::fromUtf8("ул")); }));
    search_again.push_back(Seconds([&] { list->SearchEdit->setText(QString::fromUtf8("ули")); }));
    list->SearchEdit->clear();
    list->KindBoxes[0]->setChecked(true);
    sort_street.push_back(Seconds([&] { list->Table->sortByColumn(1, Qt::AscendingOrder); }));
    sort_points.push_back(Seconds([&] { list->Table->sortByColumn(3, Qt::DescendingOrder); }));
    sort_place.push_back(Seconds([&] { list->Table->sortByColumn(4, Qt::AscendingOrder); }));
    if (std::getenv("MORVANE_LIST_BENCH_STEPS")) {
      std::fprintf(stderr, "rep %d: rss %+ld KiB, peak %+ld KiB\n", rep,
                   StatusKib("VmRSS") - before, StatusKib("VmHWM") - before);
    }
    close.push_back(Seconds([&] {
      list->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
  }
  const long peak = StatusKib("VmHWM") - before;

  // The other way to search: every name folded again at each search.
  form1.ShowListClick();
  std::vector<double> fold_all;
  {
    const QAbstractItemModel* model = form1.List()->Table->model();
    std::vector<std::string> names;
    for (int row = 0; row < model->rowCount(); ++row) {
      names.push_back(model->index(row, 1).data().toString().toStdString());
      names.push_back(model->index(row, 2).data().toString().toStdString());
    }
    for (int rep = 0; rep < reps; ++rep) {
      fold_all.push_back(Seconds([&] {
        std::size_t found = 0;
        for (const std::string& name : names) {
          found += morvane::FoldForSearch(name).find("ул") != std::string::npos;
        }
        if (found == names.size() + 1) std::puts("");  // keeps the loop
      }));
    }
  }

  std::printf("%d rows, %d rounds; medians in seconds\n", rows, reps);
  const auto line = [&](const char* what, double seconds, double limit) {
    std::printf("%-32s %8.3f  %6.2f x run  %s\n", what, seconds, seconds / run,
                limit > 0 ? (seconds <= limit ? "met" : "NOT MET") : "");
  };
  line("window's scan (the run)", run, 0);
  line("open the list", Median(open), 0.3);
  line("sort by street", Median(sort_street), 0.5);
  line("sort by points, descending", Median(sort_points), 0.5);
  line("sort by coordinates", Median(sort_place), 0.5);
  line("filter: a kind off", Median(kind), 0.5);
  line("filter: first search", Median(search), 0.5);
  line("filter: next search", Median(search_again), 0.5);
  line("close the list", Median(close), 0);
  line("(search folding every name)", Median(fold_all), 0);
  std::printf("memory beyond the run: %.1f MiB open, %.1f MiB peak (target 16 MiB: %s)\n",
              open_kib / 1024.0, peak / 1024.0, peak <= 16 * 1024 ? "met" : "NOT MET");
  return 0;
}
