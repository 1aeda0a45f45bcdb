// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its components, the runs a click on Button1 starts, and
// Memo1's context menu.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "Unit1.h"
#include "acting_files.h"
#include "application.h"
#include "code_page_maps.h"
#include "form_description.h"
#include "form_design.h"
#include "gpx_file.h"
#include "memory_file_system.h"
#include "morvane/mismatch_list.h"
#include "morvane/name_kind.h"
#include "test_support.h"

using morvane::form::ComponentDescription;
using morvane::form::ComponentKind;
using morvane::form::kForm1;
using morvane::testing::Cp;
using morvane::testing::DesignPlace;
using morvane::testing::DesignPlaces;
using morvane::testing::MismatchingStreets;
using morvane::testing::ReadBytes;
using morvane::testing::ScratchFolder;
using morvane::testing::WriteBytes;

namespace {

using morvane::testing::ActingFiles;
using morvane::testing::WithComments;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Two streets: the first gains its address in transfer mode, the second's
// address differs from its label.
const std::string kSmallMap =
    Cp("[POLYLINE]\r\nType=0x6\r\nLabel=улица Ленина\r\nData0=(56.1,35.1)\r\n[END]\r\n\r\n"
       "[POLYLINE]\r\nType=0x6\r\nLabel=улица Мира\r\nStreetDesc=Мира\r\nData0=(56.2,35.2)\r\n"
       "[END]\r\n");

// kSmallMap's output, with or without the added address.
std::string SmallMapOut(bool address_added) {
  return Cp("[POLYLINE]\r\nType=0x6\r\nLabel=улица Ленина\r\nData0=(56.1,35.1)\r\n" +
            std::string(address_added ? "StreetDesc=улица Ленина\r\n" : "") +
            "[END]\r\n\r\n"
            "[POLYLINE]\r\nType=0x6\r\nLabel=улица Мира\r\nStreetDesc=Мира\r\n"
            "Data0=(56.2,35.2)\r\n[END]\r\n\r\n");
}

// What a run over kSmallMap, stored as `name`, reports.
QStringList SmallMapReport(const QString& name) {
  return {U("Мира Координати: (56.2,35.2)"), U("Найдено несовпадений: 1"), QString(),
          U("Полученый файл результата ") + name +
              U("_out.mp необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта "
                "операция вернет строкам правильное местоположение. ")};
}

// The line a run adds after its reports: the mismatches by kind, and in
// transfer mode (`added` not negative) the addresses added.
QString KindCounts(int same, int typo, int different, int added = -1) {
  QString line = U("Несовпадения по видам: одинаковы при чтении — %1, похоже на опечатку — %2, "
                   "различны — %3.")
                     .arg(same)
                     .arg(typo)
                     .arg(different);
  if (added >= 0) line += U(" Добавлено адресов: %1.").arg(added);
  return line;
}

// A run over kSmallMap alone: its report and the counts; a scan unless
// `added` is given.
QStringList SmallMapRun(const QString& name, int added = -1) {
  return SmallMapReport(name) + QStringList{KindCounts(1, 0, 0, added)};
}

// The line after a run that replaced an earlier output, kept as `backup`.
QString KeptAs(const QString& backup) {
  return U("Прежний файл результата сохранён как ") + backup + ".";
}

QStringList MemoLines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Stands in for the open dialog: gives the next of `answers`, a path or, for
// a null string, a cancel; a cancel when none is left.
class ScriptedDialog : public OpenDialog {
 public:
  QStringList answers;
  QStringList shown;  // what each showing started at

 protected:
  std::optional<QString> Ask(QWidget*, const QString& last) override {
    shown.append(last);
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
};

// Stands in for the save dialog as ScriptedDialog does for the open one.
class ScriptedSave : public SaveDialog {
 public:
  QStringList answers;
  QStringList asked;  // "filter suffix" of each showing

  std::optional<QString> Ask(QWidget*, const QString& filter, const QString& suffix) override {
    asked.append(filter + ' ' + suffix);
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
};

const QString kSaveReport = QString::fromUtf8("Сохранить отчёт как…");
const QString kSaveMismatches = QString::fromUtf8("Сохранить несовпадения в GPX…");
const QString kHideSame = QString::fromUtf8("Скрывать одинаковые при чтении");

// The item of `menu` with `text`; null when there is none.
QAction* MenuItem(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// The window, shown, with scripted dialogs.
struct Window {
  explicit Window(morvane::fs::FileSystem& files = morvane::fs::HostFileSystem(),
                  morvane::RunWatch::ClockFunction clock = {})
      : dialog(new ScriptedDialog),
        form(std::unique_ptr<OpenDialog>(dialog), files, std::move(clock)) {
    form.SaveDialog1.reset(save_dialog = new ScriptedSave);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("the window did not become active");
  }
  // Clicks Button1, the dialog answering `answer` (a null string: cancel).
  void Run(const QString& answer) {
    dialog->answers.append(answer);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
  void Run(const std::string& path) { Run(Q(path)); }
  // Whether Memo1's menu has `item` enabled.
  bool Enabled(const QString& item) {
    const std::unique_ptr<QMenu> menu = form.CreateMemo1Menu();
    const QAction* action = MenuItem(*menu, item);
    return action != nullptr && action->isEnabled();
  }
  // Chooses `item` in Memo1's menu, the save dialog answering `answer`.
  void Save(const QString& item, const QString& answer) {
    save_dialog->answers.append(answer);
    const std::unique_ptr<QMenu> menu = form.CreateMemo1Menu();
    QAction* action = MenuItem(*menu, item);
    QVERIFY(action != nullptr);
    action->trigger();
  }

  ScriptedDialog* dialog;  // owned by form
  TForm1 form;
  ScriptedSave* save_dialog = nullptr;  // owned by form
};

// Once a modal window of type T shows (or, with activePopupWidget, a popup),
// hands it to `answer`, which closes it; when `answer` fails and leaves it
// open, it is closed.
template <typename T>
class WhenModal {
 public:
  explicit WhenModal(std::function<void(T*)> answer,
                     QWidget* (*active)() = &QApplication::activeModalWidget)
      : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, active] {
      if (auto* modal = qobject_cast<T*>(active())) {
        timer_.stop();
        done = true;
        answer_(modal);
        if (modal->isVisible()) modal->close();
      }
    });
    timer_.start(10);
  }
  bool done = false;

 private:
  std::function<void(T*)> answer_;
  QTimer timer_;
};

// The next error box: what it showed; it is closed with its OK button.
struct ErrorBox {
  ErrorBox()
      : watch([this](QMessageBox* box) {
          title = box->windowTitle();
          text = box->text();
          icon = box->icon();
          buttons = box->standardButtons();
          modal = box->isModal();
          box->button(QMessageBox::Ok)->click();
        }) {}
  bool shown() const { return watch.done; }

  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  WhenModal<QMessageBox> watch;
};

// Every message box that shows while it lives, each closed with its OK
// button: its icon and text.
struct Boxes {
  Boxes() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << qMakePair(box->icon(), box->text());
        widths << box->width();
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer.start(10);
  }
  QList<QPair<QMessageBox::Icon, QString>> shown;
  QList<int> widths;
  QTimer timer;
};

void PressEscape(QWidget* widget) {
  QCoreApplication::postEvent(widget,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

QRect ToRect(const DesignPlace& place) {
  return QRect(place.left, place.top, place.width, place.height);
}

// Where the form description puts the component called `name` in a form
// whose client area is `client`.
QRect DesignPlaceOf(const char* name, QSize client) {
  const int index = morvane::form::FindComponent(kForm1, name);
  return ToRect(DesignPlaces(kForm1, {client.width(), client.height()}).at(index));
}

QSize ToSize(morvane::form::DesignSize size) { return QSize(size.width, size.height); }

// The Qt class that shows each kind of component.
QByteArray QtClass(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::kPanel:
      return "QFrame";
    case ComponentKind::kCheckBox:
      return "QCheckBox";
    case ComponentKind::kMemo:
      return "QPlainTextEdit";
    case ComponentKind::kLabel:
      return "QLabel";
    case ComponentKind::kEdit:
      return "QLineEdit";
    case ComponentKind::kButton:
      return "QPushButton";
  }
  return QByteArray();
}

// Settings() of the component the description asks for; a line edit starts
// with its cursor at the beginning.
QString DesignSettings(const ComponentDescription& component) {
  const QString editable = component.read_only ? "read-only" : "editable";
  switch (component.kind) {
    case ComponentKind::kPanel:
      return "raised";
    case ComponentKind::kCheckBox:
      return component.checked ? "checked" : "unchecked";
    case ComponentKind::kMemo:
      return editable + (component.word_wrap ? " wrap" : " no-wrap") +
             (component.scroll_bars ? " both-scroll-bars" : "");
    case ComponentKind::kEdit:
      return editable + " cursor-0";
    case ComponentKind::kLabel:
    case ComponentKind::kButton:
      break;
  }
  return QString();
}

// The caption or text a component shows.
QString Caption(const QWidget* widget) {
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) return box->text();
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
  return QString();  // a panel
}

// The settings besides caption and placement that a component starts with.
QString Settings(const QWidget* widget) {
  QStringList settings;
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
    settings << (box->isChecked() ? "checked" : "unchecked");
  }
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
    settings << (memo->isReadOnly() ? "read-only" : "editable");
    settings << (memo->lineWrapMode() == QPlainTextEdit::NoWrap ? "no-wrap" : "wrap");
    if (memo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
        memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
      settings << "both-scroll-bars";
    }
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    settings << (edit->isReadOnly() ? "read-only" : "editable");
    settings << "cursor-" + QString::number(edit->cursorPosition());
  }
  if (auto* frame = qobject_cast<const QFrame*>(widget);
      frame && !qobject_cast<const QAbstractScrollArea*>(widget) &&
      !qobject_cast<const QLabel*>(widget)) {
    settings << (frame->frameShadow() == QFrame::Raised ? "raised" : "flat");
  }
  return settings.join(u' ');
}

// The components that have the focus, from the one that has it first
// through each press of Tab, until the first has it again.
QStringList TabOrder(QWidget* window) {
  QStringList names;
  QWidget* first = window->focusWidget();
  for (QWidget* focus = first; focus != nullptr && names.size() < 10;) {
    names << focus->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = window->focusWidget();
    if (focus == first) break;
  }
  return names;
}

// Types `path` into the file name box of the open dialog, as a user would
// once the dialog has the focus and shows the file it starts at, and
// presses Enter.
void TypeIntoDialog(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name != nullptr);
  QTRY_VERIFY(name->hasFocus());
  if (!name->text().isEmpty()) {
    const auto* files = dialog->findChild<QAbstractItemView*>("listView");
    QVERIFY(files != nullptr);
    QTRY_VERIFY(files->selectionModel()->hasSelection());
  }
  name->setText(path);
  QCOMPARE(dialog->selectedFiles(), QStringList(path));
  QTest::keyClick(name, Qt::Key_Return);
}

// Types `text` into `widget` a key for each letter, as keyClicks does for
// ASCII alone.
void Type(QWidget* widget, const QString& text) {
  for (const QChar letter : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
  }
}

// The texts of the menu's items without their shortcuts, which follow the
// platform, and "-" for a separator.
QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    texts << (action->isSeparator() ? "-" : action->text().section(u'\t', 0, 0));
  }
  return texts;
}

// Qt's own items of a text area's menu, in Russian where Qt's Russian
// translation is installed.
QStringList StandardEditItems() {
  if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm")) {
    return {U("&Отменить действие"), U("&Повторить действие"), "-",          U("&Вырезать"),
            U("&Копировать"),        U("В&ставить"),           U("Удалить"), "-",
            U("Выделить всё")};
  }
  return {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Delete", "-", "Select All"};
}

// A map whose one mismatch is not kSmallMap's, and one without any.
const std::string kOtherMap =
    Cp("[POLYLINE]\r\nType=0x6\r\nLabel=улица Гагарина\r\nStreetDesc=Гагарина\r\n"
       "Data0=(56.3,35.3),(56.4,35.4)\r\n[END]\r\n");
const std::string kMatchingMap =
    Cp("[POLYLINE]\r\nType=0x6\r\nLabel=Мира\r\nStreetDesc=Мира\r\nData0=(56.2,35.2)\r\n[END]\r\n");

// What GpxFile writes for the mismatches of the map called `map`, each
// "street|label|coordinates".
std::string GpxBytes(const std::string& map, const QStringList& mismatches) {
  morvane::MismatchList list;
  list.StartMap(map);
  for (const QString& mismatch : mismatches) {
    const QStringList parts = mismatch.split(u'|');
    const std::string street = parts[0].toStdString(), label = parts[1].toStdString();
    list.Add(street, label, parts[2].toStdString(), morvane::ClassifyNames(street, label));
  }
  morvane::testing::MemoryFileSystem files;
  morvane::GpxFile gpx;
  gpx.Open(files, "/maps/expected.gpx");
  gpx.WriteAndClose(list);
  return files.Bytes("/maps/expected.gpx");
}

// How many calls of the kind `files` has had.
int CallsOf(const morvane::testing::MemoryFileSystem& files, morvane::testing::Call call) {
  return static_cast<int>(std::count(files.trace().begin(), files.trace().end(), call));
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(QGuiApplication::overrideCursor() == nullptr); }

  void Components_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("tab");  // place in the Tab order, -1: never has the focus

    // The design, with the form's client area at its design size.
    const std::vector<DesignPlace> places = DesignPlaces(kForm1, kForm1.client);
    for (int i = 0; i < kForm1.count; ++i) {
      const ComponentDescription& component = kForm1.components[i];
      const char* parent =
          component.parent < 0 ? kForm1.name : kForm1.components[component.parent].name;
      QTest::newRow(component.name)
          << QString(parent) << QtClass(component.kind) << ToRect(places[i]) << U(component.text)
          << DesignSettings(component) << component.tab_order;
    }
  }

  void Components() {
    QFETCH(QString, parent);
    QFETCH(QByteArray, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, settings);
    QFETCH(int, tab);
    Window window;
    window.form.resize(ToSize(kForm1.client));
    QWidget* widget = window.form.findChild<QWidget*>(QTest::currentDataTag());
    QVERIFY(widget != nullptr);
    QVERIFY(widget->inherits(kind));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QTRY_COMPARE(widget->geometry(), geometry);
    QCOMPARE(Caption(widget), caption);
    QCOMPARE(Settings(widget), settings);
    QCOMPARE(TabOrder(&window.form).indexOf(widget->objectName()), tab);
    QVERIFY(widget->isVisible());
  }

  void Form() {
    Window window;
    TForm1& form = window.form;
    QCOMPARE(form.objectName(), QString(kForm1.name));
    QCOMPARE(form.windowTitle(), U(kForm1.caption));
    QCOMPARE(QApplication::applicationDisplayName(), QString("Morvane"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.font().family(), U(kForm1.font_family));
    QCOMPARE(form.font().pointSize(), kForm1.font_points);
    QStringList tab_order;
    for (const std::string& name : morvane::testing::DesignTabOrder(kForm1)) tab_order << Q(name);
    QCOMPARE(TabOrder(&form), tab_order);
    // The design's outer size, with the frame, in the middle of the desktop.
    const QSize outer = ToSize(kForm1.outer);
    const QRect desktop = form.screen()->availableGeometry();
    const QPoint top_left(
        std::max(desktop.x(), desktop.x() + (desktop.width() - outer.width()) / 2),
        std::max(desktop.y(), desktop.y() + (desktop.height() - outer.height()) / 2));
    QTRY_COMPARE(form.frameGeometry(), QRect(top_left, outer));
  }

  // The font in use has the captions' letters, and every caption fits.
  void CaptionsFit() {
    Window window;
    TForm1& form = window.form;
    const QFontInfo font(form.font());
    QVERIFY2(QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Cyrillic),
             qPrintable(font.family()));
    const QFontMetrics metrics(form.font());
    for (const QString& caption :
         {form.windowTitle(), form.CheckBox1->text(), form.Button1->text(), form.Label1->text()}) {
      for (const QChar letter : caption) QVERIFY2(metrics.inFont(letter), qPrintable(caption));
    }
    const QSize check_box = form.CheckBox1->sizeHint();
    QVERIFY2(check_box.width() <= form.CheckBox1->width(),
             qPrintable(QString::number(check_box.width())));
    QVERIFY(check_box.height() <= form.CheckBox1->height() + 2);
    QVERIFY2(form.Label1->sizeHint().width() <= form.Label1->width(),
             qPrintable(QString::number(form.Label1->sizeHint().width())));
    QVERIFY(metrics.height() <= form.Label1->height());
    // Button1's caption wraps onto lines that all fit within the button.
    QStyleOptionButton option;
    option.initFrom(form.Button1);
    const QRect area =
        form.Button1->style()->subElementRect(QStyle::SE_PushButtonContents, &option, form.Button1);
    const QRect text =
        metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, form.Button1->text());
    QVERIFY2(area.contains(text),
             qPrintable(QString("%1x%2").arg(text.width()).arg(text.height())));
    QVERIFY(text.height() >= 2 * metrics.height());
  }

  void PanelsKeepTheirHeights() {
    Window window;
    TForm1& form = window.form;
    const QSize client(800, 900);
    form.resize(client);
    QTRY_COMPARE(form.Memo1->geometry(), DesignPlaceOf("Memo1", client));
    QCOMPARE(form.Panel2->geometry(), DesignPlaceOf("Panel2", client));
    QCOMPARE(form.Panel1->geometry(), DesignPlaceOf("Panel1", client));
    QCOMPARE(form.Button1->geometry(), DesignPlaceOf("Button1", client));
    QCOMPARE(form.Label1->geometry(), DesignPlaceOf("Label1", client));
  }

  void TransferRun() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    window.Run(folder.File("map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp", 1));
    QCOMPARE(ReadBytes(folder.File("map.mp_out.mp")), SmallMapOut(true));
    QCOMPARE(folder.Listing(), std::string("map.mp map.mp_out.mp"));
    QCOMPARE(window.dialog->shown, QStringList({QString()}));
  }

  void ScanOnlyRun() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    QTest::mouseClick(window.form.CheckBox1, Qt::LeftButton);
    QVERIFY(window.form.CheckBox1->isChecked());
    window.Run(folder.File("map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp"));
    QCOMPARE(folder.Listing(), std::string("map.mp"));
  }

  void CancelChangesNothing() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    window.form.Memo1->setPlainText("typed by hand");
    window.Run(QString());
    QCOMPARE(window.dialog->shown.size(), 1);
    QCOMPARE(window.form.Memo1->toPlainText(), QString("typed by hand"));
    QCOMPARE(folder.Listing(), std::string("map.mp"));
  }

  void TwoRunsAppend() {
    ScratchFolder folder;
    WriteBytes(folder.File("a.mp"), kSmallMap);
    WriteBytes(folder.File("b.mp"), kSmallMap);
    Window window;
    window.form.Memo1->setPlainText("typed by hand");
    window.Run(folder.File("a.mp"));
    window.Run(folder.File("b.mp"));
    QCOMPARE(MemoLines(window.form.Memo1),
             QStringList("typed by hand") + SmallMapRun("a.mp", 1) + SmallMapRun("b.mp", 1));
    // The dialog showed the path chosen last.
    QCOMPARE(window.dialog->shown, QStringList({QString(), Q(folder.File("a.mp"))}));
  }

  void EmptyTypeListAddsNothing() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    window.form.Edit1->clear();
    window.Run(folder.File("map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp", 0));
    QCOMPARE(ReadBytes(folder.File("map.mp_out.mp")), SmallMapOut(false));
  }

  void TypeListIsTaken() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    window.form.Edit1->setText("0x1 0x2");
    window.Run(folder.File("map.mp"));
    QCOMPARE(ReadBytes(folder.File("map.mp_out.mp")), SmallMapOut(false));
    window.form.Edit1->setText("0x6");
    window.Run(folder.File("map.mp"));
    QCOMPARE(ReadBytes(folder.File("map.mp_out.mp")), SmallMapOut(true));
  }

  // A missing input: the error box, no output left behind, earlier lines
  // kept, and the window goes on working.
  void MissingInput() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    window.Run(folder.File("map.mp"));
    std::filesystem::remove(folder.File("map.mp_out.mp"));
    {
      ErrorBox box;
      window.Run(folder.File("missing.mp"));
      QVERIFY(box.shown());
      QCOMPARE(box.title, QString("Morvane"));
      // The message first, then the file it concerns.
      QCOMPARE(box.text, "File not found.\n" + Q(folder.File("missing.mp")));
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QVERIFY(box.modal);
    }
    QCOMPARE(folder.Listing(), std::string("map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp", 1));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    window.Run(folder.File("map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp", 1) + SmallMapRun("map.mp", 1));
  }

  void MissingFolder_data() {
    QTest::addColumn<bool>("scan_only");
    QTest::newRow("transfer") << false;
    QTest::newRow("scan-only") << true;
  }

  void MissingFolder() {
    QFETCH(bool, scan_only);
    ScratchFolder folder;
    Window window;
    window.form.CheckBox1->setChecked(scan_only);
    ErrorBox box;
    window.Run(folder.File("missing/map.mp"));
    QVERIFY(box.shown());
    QCOMPARE(box.title, QString("Morvane"));
    QCOMPARE(box.text, "Invalid filename.\n" + Q(folder.File("missing/map.mp")));
    QCOMPARE(folder.Listing(), std::string());
    QCOMPARE(window.form.Memo1->toPlainText(), QString());
  }

  void FailureInTheMiddle_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("read error") << 1005 << "I/O error 1005.";
    QTest::newRow("out of memory") << morvane::testing::kOutOfMemory << "Out of memory.";
    QTest::newRow("no known failure") << morvane::testing::kNoKnownFailure << "Unexpected error.";
  }

  // A run that fails after it has reported: the box, the lines kept, no file
  // left behind, and the window goes on.
  void FailureInTheMiddle() {
    QFETCH(int, code);
    QFETCH(QString, text);
    morvane::testing::MemoryFileSystem files;
    std::string map =
        Cp("[POLYLINE]\r\nType=0x6\r\nLabel=улица Мира\r\nStreetDesc=Мира\r\n"
           "Data0=(56.2,35.2)\r\n[END]\r\n");
    while (map.size() < 64 * 1024) map += "; filler\r\n";
    files.AddFile("/maps/map.mp", map);
    files.LimitReads(4096);
    files.FailAt({morvane::testing::Call::kReadSome, 3, code});
    Window window(files);
    {
      ErrorBox box;
      window.Run(QString("/maps/map.mp"));
      QVERIFY(box.shown());
      QCOMPARE(box.title, QString("Morvane"));
      QCOMPARE(box.text, text + "\n/maps/map.mp");
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    const QStringList report = SmallMapReport("map.mp");
    QCOMPARE(MemoLines(window.form.Memo1), report.mid(0, 1));
    QCOMPARE(files.Listing(), std::string("map.mp"));
    QCOMPARE(files.open_files(), 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    window.Run(QString("/maps/map.mp"));
    QCOMPARE(MemoLines(window.form.Memo1), report.mid(0, 1) + SmallMapRun("map.mp", 0));
  }

  // Each map's report in its own code page.
  void ReportInEveryMapsCodePage() {
    ScratchFolder folder;
    Window window;
    window.form.CheckBox1->setChecked(true);
    for (const auto& c : morvane::testing::CodePageMaps()) {
      window.form.Memo1->clear();
      WriteBytes(folder.File("map.mp"), morvane::testing::MapBytes(c));
      window.Run(folder.File("map.mp"));
      QCOMPARE(MemoLines(window.form.Memo1).value(0), Q(c.shown));
    }
  }

  // The output's name whole in the closing line, whatever its letters.
  void ClosingLineNamesTheOutputWhole() {
    ScratchFolder folder;
    Window window;
    window.form.CheckBox1->setChecked(true);
    for (const char* name : {"道路.mp", "łódź.mp"}) {
      window.form.Memo1->clear();
      WriteBytes(folder.File(name), kSmallMap);
      window.Run(folder.File(name));
      QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun(U(name)));
    }
  }

  // A long run shows how far it has read in front of the caption, which
  // comes back after it.
  void ProgressInTheCaption() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), WithComments(kSmallMap, 256 * 1024));
    ActingFiles files(morvane::fs::HostFileSystem());
    Window window(files, [&files] { return files.clock; });
    const QString caption = window.form.windowTitle();
    QStringList captions;
    QObject::connect(&window.form, &QWidget::windowTitleChanged,
                     [&captions](const QString& title) { captions << title; });
    window.Run(folder.File("map.mp"));
    QVERIFY2(!captions.isEmpty(), "no progress shown");
    const QRegularExpression shown(QStringLiteral("^[0-9]+% — ") +
                                   QRegularExpression::escape(caption) + '$');
    QVERIFY2(captions.first().contains(shown), qPrintable(captions.first()));
    QCOMPARE(window.form.windowTitle(), caption);
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("map.mp", 1));
  }

  // Esc at any read of a run: the files as they were, the lines reported
  // so far kept and no closing lines, a box that says so, and the window
  // works on.
  void EscapeAtEveryRead() {
    const std::string map = WithComments(kSmallMap, 24 * 1024);
    for (int act_at = 1;; ++act_at) {
      morvane::testing::MemoryFileSystem memory;
      memory.AddFile("/maps/map.mp", map);
      memory.AddFile("/maps/map.mp_out.mp", "earlier");
      const auto before = memory.Snapshot();
      ActingFiles files(memory);
      Window window(files);
      files.act_at = act_at;
      files.act = [&window] { PressEscape(window.form.Memo1); };
      Boxes boxes;
      window.Run(QString("/maps/map.mp"));
      // Esc at the run's last read comes too late to stop it.
      if (boxes.shown.isEmpty()) {
        QCOMPARE(MemoLines(window.form.Memo1),
                 (SmallMapReport("map.mp") +
                  QStringList{KeptAs("map.mp_out.mp.bak"), KindCounts(1, 0, 0, 1)}));
        QVERIFY(act_at > 2);
        break;
      }
      QCOMPARE(boxes.shown.size(), 1);
      QCOMPARE(boxes.shown[0].first, QMessageBox::Information);
      QCOMPARE(boxes.shown[0].second, U("Проход остановлен. Ничего не записано."));
      QVERIFY(memory.Snapshot() == before);
      QCOMPARE(memory.open_files(), 0);
      QVERIFY(!window.form.Memo1->toPlainText().contains(U("Найдено несовпадений")));
      QVERIFY(QGuiApplication::overrideCursor() == nullptr);
      files.act = nullptr;
      window.form.Memo1->clear();
      window.Run(QString("/maps/map.mp"));
      QCOMPARE(MemoLines(window.form.Memo1),
               (SmallMapReport("map.mp") +
                QStringList{KeptAs("map.mp_out.mp.bak"), KindCounts(1, 0, 0, 1)}));
      QVERIFY(act_at < 20);
    }
  }

  // Closing the window during a run stops it, and the window closes once
  // the run has unwound, with no box.
  void CloseDuringARun() {
    morvane::testing::MemoryFileSystem memory;
    memory.AddFile("/maps/map.mp", WithComments(kSmallMap, 24 * 1024));
    const auto before = memory.Snapshot();
    ActingFiles files(memory);
    Window window(files);
    files.act_at = 2;
    files.act = [&window] { window.form.close(); };
    Boxes boxes;
    window.Run(QString("/maps/map.mp"));
    QVERIFY(!window.form.isVisible());
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(memory.Snapshot() == before);
  }

  // Maps dropped onto the window: each runs in turn, named when there are
  // several; a missing one fails with its box, a folder is not a file, an
  // output of another map dropped is skipped, and the next runs.
  void DroppedMaps() {
    ScratchFolder folder;
    WriteBytes(folder.File("a.mp"), kSmallMap);
    WriteBytes(folder.File("b.mp"), kSmallMap);
    std::filesystem::create_directory(folder.File("folder"));
    Window window;
    window.form.CheckBox1->setChecked(true);
    Boxes boxes;
    const QString a = Q(folder.File("a.mp")), b = Q(folder.File("b.mp"));
    const QString missing = Q(folder.File("missing.mp")), dir = Q(folder.File("folder"));
    WriteBytes(folder.File("a.mp_out.mp"), kSmallMap);
    window.form.RunDropped({a, missing, dir, a + "_out.mp", b});
    QCOMPARE(MemoLines(window.form.Memo1),
             QStringList({"==> " + a + " <=="}) + SmallMapReport("a.mp") +
                 QStringList(
                     {"", "==> " + missing + " <==",
                      U("Пропущен файл ") + a + U("_out.mp: это файл результата карты ") + a + ".",
                      "", "==> " + b + " <=="}) +
                 SmallMapReport("b.mp") + QStringList{KindCounts(2, 0, 0)});
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[0].second, U("Это не файл: ") + dir);
    QCOMPARE(boxes.shown[0].first, QMessageBox::Critical);
    QCOMPARE(boxes.shown[1].second, "File not found.\n" + missing);
    QCOMPARE(boxes.shown[1].first, QMessageBox::Critical);
    std::filesystem::remove(folder.File("a.mp_out.mp"));

    // One map, dropped as the window system drops it: no line naming it.
    window.form.Memo1->clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window.form, &drop);
    QTRY_COMPARE(MemoLines(window.form.Memo1), SmallMapRun("a.mp"));
    // A box is wide enough for its caption with the title bar's buttons.
    const QFontMetrics metrics(window.form.font());
    QVERIFY(boxes.widths[0] >= metrics.horizontalAdvance(QStringLiteral("Morvane")) + 4 * 32);
  }

  void BusyCursorWhileRunning() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    Window window;
    QList<Qt::CursorShape> seen;
    QObject::connect(window.form.Memo1, &QPlainTextEdit::textChanged, [&seen] {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      seen << (cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    window.Run(folder.File("map.mp"));
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen, QList<Qt::CursorShape>(seen.size(), Qt::WaitCursor));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  // A hundred thousand mismatches come out whole; bench/ times them.
  void ManyLines() {
    ScratchFolder folder;
    WriteBytes(folder.File("big.mp"), MismatchingStreets(100000));
    Window window;
    window.form.CheckBox1->setChecked(true);
    window.Run(folder.File("big.mp"));
    QCOMPARE(window.form.Memo1->blockCount(), 100004);
    QCOMPARE(window.form.Memo1->document()->findBlockByNumber(99999).text(),
             U("b Координати: (1,2)"));
    QCOMPARE(window.form.Memo1->document()->findBlockByNumber(100000).text(),
             U("Найдено несовпадений: 100000"));
  }

  // The real dialog: a typed path is taken, the path chosen last is shown
  // again, a cancel does nothing, and neither file nor folder need exist.
  void RealDialog() {
    ScratchFolder folder;
    WriteBytes(folder.File("map.mp"), kSmallMap);
    TForm1 form;
    form.show();
    form.CheckBox1->setChecked(true);

    WhenModal<QFileDialog> choose([&](QFileDialog* dialog) {
      QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
      QVERIFY(dialog->isSizeGripEnabled());
      QCOMPARE(dialog->windowTitle(), QString("Open"));
      TypeIntoDialog(dialog, Q(folder.File("map.mp")));
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(choose.done);
    QCOMPARE(MemoLines(form.Memo1), SmallMapRun("map.mp"));

    QString shown_folder, shown_name;
    WhenModal<QFileDialog> cancel([&](QFileDialog* dialog) {
      shown_folder = dialog->directory().absolutePath();
      shown_name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(cancel.done);
    QCOMPARE(shown_folder, Q(folder.path().string()));
    QCOMPARE(shown_name, QString("map.mp"));
    QCOMPARE(MemoLines(form.Memo1), SmallMapRun("map.mp"));
    QCOMPARE(folder.Listing(), std::string("map.mp"));

    form.CheckBox1->setChecked(false);
    WhenModal<QFileDialog> nowhere(
        [&](QFileDialog* dialog) { TypeIntoDialog(dialog, Q(folder.File("missing/map.mp"))); });
    ErrorBox box;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(nowhere.done);
    QVERIFY(box.shown());
    QCOMPARE(box.title, QString("Morvane"));
    QCOMPARE(box.text, "Invalid filename.\n" + Q(folder.File("missing/map.mp")));
    QCOMPARE(form.OpenDialog1->FileName(), Q(folder.File("missing/map.mp")));
    QCOMPARE(folder.Listing(), std::string("map.mp"));
  }

  // Qt's edit items, made in Russian without leaving the translation
  // installed, then the two that save.
  void Memo1Menu() {
    Window window;
    const std::unique_ptr<QMenu> menu = window.form.CreateMemo1Menu();
    const QStringList expected =
        StandardEditItems() + QStringList({"-", kSaveReport, kSaveMismatches, "-", kHideSame});
    QCOMPARE(MenuTexts(*menu), expected);
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QString("&Copy"));
    QVERIFY(MenuItem(*menu, kSaveReport)->isEnabled());
  }

  void MenuShows_data() {
    QTest::addColumn<bool>("by_key");
    QTest::newRow("right click") << false;
    QTest::newRow("Shift+F10") << true;
  }

  // Asked for by the mouse or the keyboard, the menu shows at the click or
  // at the caret. (The menu key is the platform's to send, which the
  // offscreen one does not.)
  void MenuShows() {
    QFETCH(bool, by_key);
    Window window;
    QPlainTextEdit* memo = window.form.Memo1;
    memo->setPlainText("typed by hand");
    memo->moveCursor(QTextCursor::End);
    const QPoint at = by_key ? memo->cursorRect().center() : memo->viewport()->rect().center();
    QStringList shown;
    QPoint shown_at;
    WhenModal<QMenu> menu(
        [&](QMenu* popup) {
          shown = MenuTexts(*popup);
          shown_at = popup->pos();
        },
        &QApplication::activePopupWidget);
    // Through the window, as the platform sends them: a click sent to a
    // widget brings no menu.
    if (by_key) {
      QTest::keyClick(window.form.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    } else {
      QTest::mouseClick(window.form.windowHandle(), Qt::RightButton, Qt::NoModifier,
                        memo->viewport()->mapTo(&window.form, at));
    }
    QTRY_VERIFY(menu.done);
    QCOMPARE(shown.mid(shown.size() - 4),
             QStringList({kSaveReport, kSaveMismatches, "-", kHideSame}));
    QCOMPARE(shown_at, memo->viewport()->mapToGlobal(at));
    QVERIFY(QApplication::activePopupWidget() == nullptr);
  }

  // The text as it stands, edits by hand and no-break spaces included.
  void SaveReport() {
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp", kSmallMap);
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    window.Run(QString("/maps/a.mp"));
    window.form.Memo1->moveCursor(QTextCursor::Start);
    Type(window.form.Memo1, U("Проверено: "));
    window.form.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(window.form.Memo1, Qt::Key_Return);
    Type(window.form.Memo1, U("улица\u00a0Мира"));
    window.Save(kSaveReport, "/maps/report.txt");
    QCOMPARE(window.save_dialog->asked, QStringList(U("Текст (*.txt) txt")));
    QStringList lines = SmallMapRun("a.mp");
    lines[0].prepend(U("Проверено: "));
    lines << U("улица\u00a0Мира");
    QCOMPARE(files.Bytes("/maps/report.txt"),
             "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toStdString());
  }

  void SaveMismatches_data() {
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("mismatches");  // of the last map run
    QTest::newRow("one") << QStringList{"a.mp"} << QStringList{U("Мира|улица Мира|(56.2,35.2)")};
    QTest::newRow("none") << QStringList{"matching.mp"} << QStringList();
    QTest::newRow("the last run's")
        << QStringList{"a.mp", "other.mp"}
        << QStringList{U("Гагарина|улица Гагарина|(56.3,35.3),(56.4,35.4)")};
  }

  void SaveMismatches() {
    QFETCH(QStringList, runs);
    QFETCH(QStringList, mismatches);
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp", kSmallMap);
    files.AddFile("/maps/other.mp", kOtherMap);
    files.AddFile("/maps/matching.mp", kMatchingMap);
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    for (const QString& map : runs) window.Run("/maps/" + map);
    window.Save(kSaveMismatches, "/maps/fixes.gpx");
    QCOMPARE(window.save_dialog->asked, QStringList(U("Файлы GPX (*.gpx) gpx")));
    QCOMPARE(files.Bytes("/maps/fixes.gpx"), GpxBytes(runs.last().toStdString(), mismatches));
  }

  // A mismatch whose coordinates do not read as points is left out of the
  // file, and the window says how many were.
  void MismatchesWithoutPointsAreCounted() {
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/broken.mp",
                  Cp("[POLYLINE]\r\nType=0x6\r\nLabel=Мира\r\nStreetDesc=улица Мира\r\n"
                     "Data0=(56.2,35.2)\r\n[END]\r\n"
                     "[POLYLINE]\r\nType=0x6\r\nLabel=Садовая\r\nStreetDesc=ул. Садовая\r\n"
                     "Data0=(156.2,35.2)\r\n[END]\r\n"));
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    window.Run(QString("/maps/broken.mp"));
    Boxes boxes;
    window.Save(kSaveMismatches, "/maps/fixes.gpx");
    QCOMPARE(files.Bytes("/maps/fixes.gpx"),
             GpxBytes("broken.mp",
                      {U("улица Мира|Мира|(56.2,35.2)"), U("ул. Садовая|Садовая|(156.2,35.2)")}));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].first, QMessageBox::Information);
    QCOMPARE(boxes.shown[0].second, U("Несовпадений без координат, не записанных в GPX: 1"));
  }

  // The GPX item holds the mismatches of the last run, of those of its maps
  // that reached their end: after a drop of two maps, both maps'; after a
  // run that failed, none.
  void MismatchesOfTheLastRun() {
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp", kSmallMap);
    files.AddFile("/maps/b.mp", kOtherMap);
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    QVERIFY(!window.Enabled(kSaveMismatches));
    window.form.RunDropped({"/maps/a.mp", "/maps/b.mp"});
    QVERIFY(window.Enabled(kSaveMismatches));
    window.Save(kSaveMismatches, "/maps/both.gpx");
    const std::string both = files.Bytes("/maps/both.gpx");
    QVERIFY(both.find("(a.mp)") != std::string::npos);
    QVERIFY(both.find("(b.mp)") != std::string::npos);
    {
      ErrorBox box;
      window.Run(QString("/maps/missing.mp"));
      QVERIFY(box.shown());
    }
    QVERIFY(!window.Enabled(kSaveMismatches));
    window.Run(QString("/maps/a.mp"));
    QVERIFY(window.Enabled(kSaveMismatches));
    window.Save(kSaveMismatches, "/maps/fixes.gpx");
    QCOMPARE(files.Bytes("/maps/fixes.gpx"), GpxBytes("a.mp", {U("Мира|улица Мира|(56.2,35.2)")}));
    // A map of the run, or its output, is not overwritten with the mismatches.
    {
      ErrorBox box;
      window.Save(kSaveMismatches, "/maps/a.mp");
      QVERIFY(box.shown());
      QCOMPARE(box.text, U("Файл GPX не записан: это карта последнего прохода.\n/maps/a.mp"));
    }
    QCOMPARE(files.Bytes("/maps/a.mp"), kSmallMap);
  }

  // The check item, off at first, hides the mismatches that read the same
  // from the next run's report and from the GPX file it saves; off again,
  // they are back.
  void HideSameItem() {
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp",
                  kSmallMap + Cp("[POLYLINE]\r\nType=0x6\r\nLabel=Пушкина\r\n"
                                 "StreetDesc=Ленина\r\nData0=(56.5,35.5)\r\n[END]\r\n"));
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    const auto checked = [&window] {
      const std::unique_ptr<QMenu> menu = window.form.CreateMemo1Menu();
      const QAction* item = MenuItem(*menu, kHideSame);
      return item != nullptr && item->isCheckable() && item->isChecked();
    };
    QVERIFY(!checked());
    MenuItem(*window.form.CreateMemo1Menu(), kHideSame)->trigger();
    QVERIFY(checked());
    window.Run(QString("/maps/a.mp"));
    const QStringList closing = SmallMapReport("a.mp").mid(2);
    QCOMPARE(MemoLines(window.form.Memo1),
             QStringList({U("Ленина Координати: (56.5,35.5)"), U("Найдено несовпадений: 1"),
                          U("Скрыто несовпадений: 1 (одинаковы при чтении: 1)")}) +
                 closing + QStringList{KindCounts(1, 0, 1)});
    window.Save(kSaveMismatches, "/maps/shown.gpx");
    QCOMPARE(files.Bytes("/maps/shown.gpx"), GpxBytes("a.mp", {U("Ленина|Пушкина|(56.5,35.5)")}));
    MenuItem(*window.form.CreateMemo1Menu(), kHideSame)->trigger();
    QVERIFY(!checked());
    window.form.Memo1->clear();
    window.Run(QString("/maps/a.mp"));
    QCOMPARE(MemoLines(window.form.Memo1).value(1), U("Ленина Координати: (56.5,35.5)"));
    QCOMPARE(MemoLines(window.form.Memo1).value(2), U("Найдено несовпадений: 2"));
  }

  void SaveFailureLosesNothing_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("report") << kSaveReport;
    QTest::newRow("mismatches") << kSaveMismatches;
  }

  // The error box; the text, the mismatches and an earlier file stay, and
  // the same save then goes through.
  void SaveFailureLosesNothing() {
    QFETCH(QString, item);
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp", kSmallMap);
    files.AddFile("/maps/saved", "earlier");
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    window.Run(QString("/maps/a.mp"));
    const QString text = window.form.Memo1->toPlainText();
    window.Save(item, "/maps/first");
    files.FailAt({morvane::testing::Call::kWriteAll,
                  CallsOf(files, morvane::testing::Call::kWriteAll) + 1, 112});
    {
      ErrorBox box;
      window.Save(item, "/maps/saved");
      QVERIFY(box.shown());
      QCOMPARE(box.title, QString("Morvane"));
      QCOMPARE(box.text, QString("I/O error 112.\n/maps/saved"));
    }
    QCOMPARE(files.Bytes("/maps/saved"), std::string("earlier"));
    QCOMPARE(files.Listing(), std::string("a.mp first saved"));
    QCOMPARE(files.open_files(), 0);
    QCOMPARE(window.form.Memo1->toPlainText(), text);
    window.Save(item, "/maps/saved");
    QCOMPARE(files.Bytes("/maps/saved"), files.Bytes("/maps/first"));
  }

  void SaveCancelled() {
    morvane::testing::MemoryFileSystem files;
    files.AddFile("/maps/a.mp", kSmallMap);
    Window window(files);
    window.form.CheckBox1->setChecked(true);
    window.Run(QString("/maps/a.mp"));
    const auto before = files.Snapshot();
    window.Save(kSaveReport, QString());
    window.Save(kSaveMismatches, QString());
    QCOMPARE(window.save_dialog->asked.size(), 2);
    QVERIFY(files.Snapshot() == before);
    QCOMPARE(MemoLines(window.form.Memo1), SmallMapRun("a.mp"));
  }

  // The real save dialog: a typed path is written, and the next showing
  // starts in its folder.
  void RealSaveDialog() {
    ScratchFolder folder;
    TForm1 form;
    form.show();
    form.Memo1->setPlainText(U("улица Мира"));
    WhenModal<QFileDialog> choose([&](QFileDialog* dialog) {
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(dialog->nameFilters(), QStringList(U("Текст (*.txt)")));
      QCOMPARE(dialog->defaultSuffix(), QString("txt"));
      QVERIFY(dialog->isSizeGripEnabled());
      TypeIntoDialog(dialog, Q(folder.File("report.txt")));
    });
    MenuItem(*form.CreateMemo1Menu(), kSaveReport)->trigger();
    QVERIFY(choose.done);
    QCOMPARE(ReadBytes(folder.File("report.txt")), std::string("\xEF\xBB\xBF") + "улица Мира\r\n");

    QString shown_folder;
    WhenModal<QFileDialog> cancel([&](QFileDialog* dialog) {
      shown_folder = dialog->directory().absolutePath();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    MenuItem(*form.CreateMemo1Menu(), kSaveReport)->trigger();
    QVERIFY(cancel.done);
    QCOMPARE(shown_folder, Q(folder.path().string()));
    QCOMPARE(folder.Listing(), std::string("report.txt"));
  }
};

int main(int argc, char* argv[]) {
  morvane::Application application(argc, argv);
  // The application object is the program's own, which names the error box.
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
