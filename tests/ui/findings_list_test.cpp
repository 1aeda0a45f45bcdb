// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the last run's mismatches: opened from Memo1's menu and by
// Ctrl+L, sorted by a header click, filtered, copied, saved, refreshed by a
// new run and closed by Esc.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "Unit1.h"
#include "application.h"
#include "memory_file_system.h"
#include "test_support.h"

using morvane::testing::Cp;
using morvane::testing::MemoryFileSystem;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Builds one POLYLINE section of a map as text, with CRLF line ends, type 0x6, the label, the
// street address and the points, closed by [END] and a blank line; the maps below join several and
// pass the whole through Cp.
std::string Polyline(const char* label, const char* street, const char* points) {
  return "[POLYLINE]\r\nType=0x6\r\nLabel=" + std::string(label) + "\r\nStreetDesc=" + street +
         "\r\nData0=" + points + "\r\n[END]\r\n\r\n";
}

// Three mismatches whose names are different streets, of any reading.
const std::string kThreeMap = Cp(Polyline("улица Мира", "Ленина", "(56.2,35.2)") +
                                 Polyline("Садовая", "Кирова", "(55.1,37.5),(55.2,37.6)") +
                                 Polyline("Лесная", "Полевая", "(54,36)"));
// One polyline whose label and street differ, so a run over it gives exactly one row;
// ANewRunRefreshesTheOpenList uses it to see the rows replaced.
const std::string kOneMap = Cp(Polyline("Речная", "Озёрная", "(50.5,30.5)"));

// Answers the open dialog with the next path.
class ScriptedOpen : public OpenDialog {
 public:
  // Paths handed out first to last; takeFirst removes each, so a test appends one per click of
  // Button1.
  QStringList answers;

 protected:
  // Wraps the next answer as a one-path list; with none left it returns std::nullopt, so an extra
  // showing of the dialog gets no path.
  std::optional<QStringList> Ask(QWidget*, const QString&) override {
    if (answers.isEmpty()) return std::nullopt;
    return QStringList{answers.takeFirst()};
  }
};

// Answers the save dialog with the next path, and keeps what it was asked.
class ScriptedSave : public SaveDialog {
 public:
  QStringList answers;
  QStringList asked;

  // The request is recorded before the answers are checked, so a showing that gets no path still
  // appears in asked.
  std::optional<QString> Ask(QWidget*, const QString& filter, const QString& suffix) override {
    asked.append(filter + ' ' + suffix);
    if (answers.isEmpty()) return std::nullopt;
    return answers.takeFirst();
  }
};

// Every message box that shows while it lives, closed with its OK button.
struct Boxes {
  // The 10 ms timer keeps firing inside the nested event loop a modal box runs, so the box is read
  // and closed while the code that opened it still waits.
  Boxes() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        // on_box runs before the OK click, so it sees the window's state while the box is up, that
        // is, in the middle of the run that raised it.
        if (on_box) on_box();
        box->button(QMessageBox::Ok)->click();
      }
    });
    // The timer starts here, so a Boxes must exist before the action that raises the box.
    timer.start(10);
  }
  QStringList shown;
  std::function<void()> on_box;  // called as each box shows
  QTimer timer;
};

struct Window {
  // Members are built in declaration order: files first, then open, then form, which takes
  // ownership of open. files is destroyed last, after the form that uses it.
  Window() : open(new ScriptedOpen), form(std::unique_ptr<OpenDialog>(open), files) {
    files.AddFile("/maps/three.mp", kThreeMap);
    files.AddFile("/maps/one.mp", kOneMap);
    // The form owns the ScriptedSave from here on; save is only kept to script its answers and
    // read what it was asked.
    form.SaveDialog1.reset(save = new ScriptedSave);
    form.CheckBox1->setChecked(true);  // scan only: the maps stay as they are
    form.show();
    form.activateWindow();
    // The keys sent below (Ctrl+L, Return, Esc) need an active window. A failure here only warns,
    // and the test's own checks then report it.
    if (!QTest::qWaitForWindowActive(&form)) qWarning("the window did not become active");
  }
  // One map goes through the open dialog and Button1Click; several go through RunDropped, which
  // gives the list its Карта column and a title naming the count of maps.
  void Run(const QStringList& maps) {
    if (maps.size() == 1) {
      open->answers = maps;
      form.Button1Click();
    } else {
      form.RunDropped(maps);
    }
  }
  // The menu is rebuilt on each call and kept in menu, so the returned action stays valid until
  // the next call replaces it.
  QAction* ListItem() {
    menu = form.CreateMemo1Menu();
    for (QAction* action : menu->actions()) {
      if (action->text() == U("Показать списком…")) return action;
    }
    return nullptr;
  }
  // Opens the list from the menu.
  FindingsList* OpenList() {
    QAction* item = ListItem();
    // Returns null when the item is missing or disabled, as it is before any run.
    if (item == nullptr || !item->isEnabled()) return nullptr;
    item->trigger();
    FindingsList* list = form.List();
    if (list && !QTest::qWaitForWindowExposed(list)) qWarning("the list did not show");
    return list;
  }

  MemoryFileSystem files;
  ScriptedOpen* open;  // owned by form
  TForm1 form;
  ScriptedSave* save = nullptr;  // owned by form
  std::unique_ptr<QMenu> menu;
};

// The text of each row shown in `column`.
QStringList Column(const FindingsList* list, int column) {
  // Reads the cells through the table's model, which the tests below show follows the current sort
  // and filter.
  QStringList cells;
  const QAbstractItemModel* model = list->Table->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    cells << model->index(row, column).data().toString();
  }
  return cells;
}

QStringList Headers(const FindingsList* list) {
  QStringList headers;
  const QAbstractItemModel* model = list->Table->model();
  for (int c = 0; c < model->columnCount(); ++c) {
    headers << model->headerData(c, Qt::Horizontal).toString();
  }
  return headers;
}

// Clicks the middle of the column's header section. sectionViewportPosition is in viewport
// coordinates, so the click lands on the section even when the header is scrolled.
void ClickHeader(FindingsList* list, int column) {
  QHeaderView* header = list->Table->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void SelectRow(FindingsList* list, int row, QItemSelectionModel::SelectionFlags how) {
  const QModelIndex index = list->Table->model()->index(row, 0);
  // The Rows flag selects the whole row as it becomes current. ClearAndSelect replaces the
  // selection and Select adds to it, which is how two rows end up selected in
  // CopiesThePointAndTheRows.
  list->Table->selectionModel()->setCurrentIndex(index, how | QItemSelectionModel::Rows);
}

// Each letter is sent as its own key event carrying that letter as text, so Cyrillic input reaches
// the search box as typing would.
void Type(QWidget* widget, const QString& text) {
  for (const QChar letter : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
  }
}

// The column indices follow the header order checked in ShowsTheRowsAndSortsOnAHeaderClick. Index
// 3 is Точек for one map and Карта for several.
constexpr int kStreet = 1, kLabel = 2, kCoordinates = 4;

}  // namespace

class FindingsListTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensFromTheMenuAndCtrlLBesideTheForm() {
    Window window;
    QVERIFY(window.ListItem() != nullptr);
    QVERIFY(!window.ListItem()->isEnabled());  // no run yet
    QCOMPARE(window.ListItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    window.Run({"/maps/three.mp"});
    const QString memo = window.form.Memo1->toPlainText();
    const QSize form_size = window.form.size();

    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    QVERIFY(list->isVisible());
    QVERIFY(list->isWindow());
    QVERIFY(!list->isModal());
    QCOMPARE(list->windowTitle(), U("Несовпадения: three.mp"));
    // The keys work at once: the table has the focus, on the first row.
    QTRY_VERIFY(list->Table->hasFocus());
    QTest::keyClick(list->Table, Qt::Key_Return);
    // The first row's point: Data0 "(56.2,35.2)" is shown with a comma and a space.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("56.2, 35.2"));
    QCOMPARE(window.form.Memo1->toPlainText(), memo);
    QCOMPARE(window.form.size(), form_size);

    QTest::keyClick(list, Qt::Key_Escape);
    // QTRY polls, so the check does not depend on the list being gone within the key event itself.
    QTRY_VERIFY(window.form.List() == nullptr);

    window.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    // The key goes to the form, not to a menu, so this checks that the shortcut works with no menu
    // built.
    QTest::keyClick(&window.form, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(window.form.List() != nullptr);
    QVERIFY(window.form.List()->isVisible());
  }

  void ShowsTheRowsAndSortsOnAHeaderClick() {
    Window window;
    window.Run({"/maps/three.mp"});
    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    QCOMPARE(Headers(list), (QStringList{U("Вид"), U("Улица в адресе"), U("Подпись"), U("Точек"),
                                         U("Координаты")}));
    QCOMPARE(Column(list, kStreet), (QStringList{U("Ленина"), U("Кирова"), U("Полевая")}));
    QCOMPARE(Column(list, kLabel), (QStringList{U("улица Мира"), U("Садовая"), U("Лесная")}));
    QCOMPARE(Column(list, 3), (QStringList{"1", "2", "1"}));
    // Only the first point is shown. The second polyline has two points: its Точек cell is 2 and
    // its coordinates cell is "55.1, 37.5".
    QCOMPARE(Column(list, kCoordinates), (QStringList{"56.2, 35.2", "55.1, 37.5", "54, 36"}));
    QCOMPARE(list->StatusLabel->text(), U("Показано строк: 3 из 3"));

    ClickHeader(list, kStreet);
    // The first click sorts ascending: К before Л before П gives Кирова, Ленина, Полевая. The
    // second click reverses the order.
    QCOMPARE(Column(list, kStreet), (QStringList{U("Кирова"), U("Ленина"), U("Полевая")}));
    ClickHeader(list, kStreet);
    QCOMPARE(Column(list, kStreet), (QStringList{U("Полевая"), U("Ленина"), U("Кирова")}));
    ClickHeader(list, kCoordinates);
    // Whether compared as numbers or as text, "54, 36" < "55.1, 37.5" < "56.2, 35.2".
    QCOMPARE(Column(list, kCoordinates), (QStringList{"54, 36", "55.1, 37.5", "56.2, 35.2"}));
  }

  void FiltersByKindAndBySearch() {
    Window window;
    window.Run({"/maps/three.mp"});
    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    QCOMPARE(list->KindBoxes[0]->text(), U("Одинаковы при чтении (0)"));
    QCOMPARE(list->KindBoxes[1]->text(), U("Похоже на опечатку (0)"));
    // Each label and street pair shares no word, so all three rows fall under Различны.
    QCOMPARE(list->KindBoxes[2]->text(), U("Различны (3)"));

    // Unchecking the one kind present hides every row, so the status reads 0 of 3.
    QTest::mouseClick(list->KindBoxes[2], Qt::LeftButton);
    QCOMPARE(list->Table->model()->rowCount(), 0);
    QCOMPARE(list->StatusLabel->text(), U("Показано строк: 0 из 3"));
    QCOMPARE(list->KindBoxes[2]->text(), U("Различны (3)"));  // the count is of all
    QTest::mouseClick(list->KindBoxes[2], Qt::LeftButton);
    QCOMPARE(list->Table->model()->rowCount(), 3);

    // Ctrl+F, wherever the focus is, goes to the search box.
    list->Table->setFocus();
    QTest::keyClick(list->Table, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(list->SearchEdit->hasFocus());
    // The upper-case "МИР" still finds "улица Мира", so the search ignores case.
    Type(list->SearchEdit, U("МИР"));
    QCOMPARE(Column(list, kLabel), QStringList{U("улица Мира")});
    list->SearchEdit->setText(U("ая"));  // in either name
    // "ая" is found in the label Садовая of the Кирова row and in the street Полевая, but in
    // neither name of the Ленина row.
    QCOMPARE(Column(list, kStreet), (QStringList{U("Кирова"), U("Полевая")}));
    list->SearchEdit->clear();
    QCOMPARE(list->Table->model()->rowCount(), 3);
  }

  void CopiesThePointAndTheRows() {
    Window window;
    window.Run({"/maps/three.mp"});
    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();

    list->Table->setFocus();
    SelectRow(list, 1, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(list->Table, Qt::Key_Return);
    QCOMPARE(clipboard->text(), QString("55.1, 37.5"));
    QCOMPARE(list->StatusLabel->text(), U("Скопировано: 55.1, 37.5"));

    const QModelIndex first = list->Table->model()->index(0, kStreet);
    const QPoint at = list->Table->visualRect(first).center();
    // A double click comes after the press of its first click.
    QTest::mousePress(list->Table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->Table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->Table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The double click copies the clicked row's point (row 0) even though row 1 was current.
    QCOMPARE(clipboard->text(), QString("56.2, 35.2"));

    SelectRow(list, 2, QItemSelectionModel::ClearAndSelect);
    SelectRow(list, 0, QItemSelectionModel::Select);
    QTest::keyClick(list->Table, Qt::Key_C, Qt::ControlModifier);
    // The header line comes first, then the selected rows in table order (row 0 before row 2), not
    // in the order they were selected. Cells are tab-separated and each line ends in \n.
    QCOMPARE(clipboard->text(), U("Вид\tУлица в адресе\tПодпись\tТочек\tКоординаты\n"
                                  "различны\tЛенина\tулица Мира\t1\t56.2, 35.2\n"
                                  "различны\tПолевая\tЛесная\t1\t54, 36\n"));
    QCOMPARE(list->StatusLabel->text(), U("Скопировано строк: 2"));
  }

  void ANewRunRefreshesTheOpenList() {
    Window window;
    window.Run({"/maps/three.mp"});
    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    list->SearchEdit->setText(U("Кир"));
    ClickHeader(list, kStreet);

    // The list stays the same window. Its search text "Кир" is cleared, which would otherwise hide
    // the one Озёрная row.
    window.Run({"/maps/one.mp"});
    QCOMPARE(window.form.List(), list);
    QCOMPARE(list->windowTitle(), U("Несовпадения: one.mp"));
    QCOMPARE(Column(list, kStreet), QStringList{U("Озёрная")});
    QVERIFY(list->SearchEdit->text().isEmpty());

    window.Run({"/maps/one.mp", "/maps/three.mp"});
    QCOMPARE(list->windowTitle(), U("Несовпадения: 2 карты"));
    QCOMPARE(Headers(list).at(3), U("Карта"));
    // Rows follow the order the maps ran in: one.mp's single row, then three.mp's three.
    QCOMPARE(Column(list, 3), (QStringList{"one.mp", "three.mp", "three.mp", "three.mp"}));

    // A run whose map fails keeps nothing to list. While it runs (its box
    // shows then), the list takes no input: its saves could write beside
    // the maps of the run.
    Boxes boxes;
    std::optional<bool> enabled_in_run;
    boxes.on_box = [&] { enabled_in_run = list->isEnabled(); };
    // /maps/none.mp was never added to files, so the run fails and shows exactly one box.
    window.Run({"/maps/none.mp"});
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(enabled_in_run, std::optional<bool>(false));
    QVERIFY(list->isEnabled());
    QCOMPARE(list->Table->model()->rowCount(), 0);
    QVERIFY(!list->SaveGpxButton->isEnabled());
    QCOMPARE(list->windowTitle(), U("Несовпадения"));
  }

  void SavesTheRowsShownThroughTheSaveDialog() {
    Window window;
    window.Run({"/maps/three.mp"});
    FindingsList* list = window.OpenList();
    QVERIFY(list != nullptr);
    // The filter leaves the Кирова and Полевая rows, and only those reach the GPX file.
    list->SearchEdit->setText(U("ая"));

    window.save->answers = QStringList{"/maps/shown.gpx"};
    QTest::mouseClick(list->SaveGpxButton, Qt::LeftButton);
    QCOMPARE(window.save->asked, QStringList{U("Файлы GPX (*.gpx) gpx")});
    const std::string& gpx = window.files.Bytes("/maps/shown.gpx");
    QVERIFY(gpx.find("<name>Кирова</name>") != std::string::npos);
    QVERIFY(gpx.find("<name>Полевая</name>") != std::string::npos);
    QVERIFY(gpx.find("<name>Ленина</name>") == std::string::npos);

    // Refused as the menu's save is: a map of the run is not overwritten.
    Boxes boxes;
    window.save->answers = QStringList{"/maps/three.mp"};
    QTest::mouseClick(list->SaveGpxButton, Qt::LeftButton);
    QCOMPARE(boxes.shown,
             QStringList{U("Файл GPX не записан: это карта последнего прохода.\n/maps/three.mp")});
    // The refused save leaves the map's bytes exactly as they were added.
    QCOMPARE(window.files.Bytes("/maps/three.mp"), kThreeMap);

    // Sorted, the rows go in the order shown.
    ClickHeader(list, kStreet);
    window.save->answers = QStringList{"/maps/shown.csv"};
    QTest::mouseClick(list->SaveCsvButton, Qt::LeftButton);
    QCOMPARE(window.save->asked.last(), U("Файлы CSV (*.csv) csv"));
    // The CSV starts with the UTF-8 byte order mark and ends each line in CRLF. Coordinates
    // holding commas are quoted, and latitude and longitude come from the first point.
    QCOMPARE(
        window.files.Bytes("/maps/shown.csv"),
        std::string("\xEF\xBB\xBFmap,kind,street,label,latitude,longitude,points,coordinates\r\n"
                    "three.mp,different,Кирова,Садовая,55.1,37.5,2,\"(55.1,37.5),(55.2,37.6)\"\r\n"
                    "three.mp,different,Полевая,Лесная,54,36,1,\"(54,36)\"\r\n"));
    // The output path of the run's map is refused in the same way as the map itself.
    window.save->answers = QStringList{"/maps/three.mp_out.mp"};
    QTest::mouseClick(list->SaveCsvButton, Qt::LeftButton);
    QCOMPARE(boxes.shown.last(), U("Файл CSV не записан: это файл результата карты "
                                   "/maps/three.mp.\n/maps/three.mp_out.mp"));

    // Cancelled: nothing written.
    const std::size_t files = window.files.FileCount();
    QTest::mouseClick(list->SaveGpxButton, Qt::LeftButton);
    QTest::mouseClick(list->SaveCsvButton, Qt::LeftButton);
    QCOMPARE(window.files.FileCount(), files);
  }
};

int main(int argc, char* argv[]) {
  // The application object is made before any widget. qExec then runs each private slot of the
  // test as a test function.
  morvane::Application application(argc, argv);
  FindingsListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "findings_list_test.moc"
