// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings_list.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <vector>

#include "box_shell.h"
#include "morvane/table_save.h"

namespace {

using Column = morvane::MismatchTable::Column;

// Index k here is the index of KindBoxes: box k filters kKinds[k], and ShowCounts gives box k that
// kind's caption, so the two arrays must keep the same order.
constexpr std::array<morvane::NameKind, 3> kKinds = {
    morvane::NameKind::kSame, morvane::NameKind::kNear, morvane::NameKind::kDifferent};

// The rows a column's width is measured on: all of a big run would take
// as long as drawing them.
constexpr int kMeasuredRows = 200;

}  // namespace

// The old table goes between begin and end, so the view never asks for rows of a table that is
// gone; the new one is built over `*list`, with `several_maps` passed on to it.
void FindingsModel::Reset(const morvane::MismatchList* list, bool several_maps) {
  beginResetModel();
  table_.reset();
  if (list) table_.emplace(*list, several_maps);
  endResetModel();
}

// A flat table: a valid parent asks for children, which no row has, and with no table there are no
// rows at all.
int FindingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->RowCount());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->Columns().size());
}

// The view's column number is looked up in the table's own Columns(), so which columns show is the
// table's choice. Map cells are engine paths and are decoded with ShownPath; all other cells are
// UTF-8.
QVariant FindingsModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid()) return {};
  const Column column = table_->Columns()[static_cast<std::size_t>(index.column())];
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      if (column == Column::kMap) return ShownPath(table_->Cell(row, column));
      return FromUtf8(table_->Cell(row, column));
    case Qt::TextAlignmentRole:
      if (column == Column::kPoints) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

// Only horizontal display headers come from the table; row headers, other roles and the empty
// table fall to Qt's defaults.
QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!table_ || orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return FromUtf8(morvane::MismatchTable::Header(table_->Columns()[section]));
}

// The view calls this on a header click. When sorting is switched on with the indicator at -1, the
// view calls it with column -1, and the range check keeps the run's order. Column 2 ascending
// becomes table.Sort(Columns()[2], true), and then the model is reset.
void FindingsModel::sort(int column, Qt::SortOrder order) {
  if (!table_ || column < 0 || column >= columnCount()) return;
  const Column by = table_->Columns()[static_cast<std::size_t>(column)];
  Rearrange([&](morvane::MismatchTable& table) { table.Sort(by, order == Qt::AscendingOrder); });
}

// Copy is checked first so Ctrl+C never reaches the view's own copy; every key not handled here
// goes to QTableView, so the arrows and the selection keep working.
void FindingsView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRowsRequested();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit CopyPointRequested();
  } else {
    QTableView::keyPressEvent(event);
  }
}

// Qt::Window makes the list a window of its own, though it has a parent. `save_dialog` is held as
// a reference to the form's pointer, so a dialog the form puts in later is the one asked here too.
FindingsList::FindingsList(morvane::fs::FileSystem& files, std::unique_ptr<SaveDialog>& save_dialog,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), files_(files), save_dialog_(save_dialog) {
  setObjectName(QStringLiteral("FindingsList"));
  auto* search_label = new QLabel(QString::fromUtf8("&Найти:"), this);
  SearchEdit = new QLineEdit(this);
  SearchEdit->setPlaceholderText(QString::fromUtf8("улица в адресе или подпись (Ctrl+F)"));
  SearchEdit->setClearButtonEnabled(true);
  search_label->setBuddy(SearchEdit);
  auto* search_row = new QHBoxLayout;
  search_row->addWidget(search_label);
  search_row->addWidget(SearchEdit, 1);

  auto* kinds_row = new QHBoxLayout;
  // Every box starts checked, with all kinds shown; `kind` is captured by value so that each box
  // filters only its own kind.
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    KindBoxes[k] = new QCheckBox(this);
    KindBoxes[k]->setChecked(true);
    kinds_row->addWidget(KindBoxes[k]);
    const morvane::NameKind kind = kKinds[k];
    connect(KindBoxes[k], &QCheckBox::toggled, this, [this, kind](bool shown) {
      Filter([&](morvane::MismatchTable& table) { table.ShowKind(kind, shown); });
    });
  }
  kinds_row->addStretch(1);

  Table = new FindingsView(this);
  Table->setModel(&model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setTabKeyNavigation(false);  // Tab goes on to the buttons
  Table->setWordWrap(false);
  Table->setAlternatingRowColors(true);
  // Every row as high as the first: the view draws only those in sight.
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A fixed row height of six pixels over the font's height: with a 16-pixel font, every row is 22
  // pixels high.
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
  Table->horizontalHeader()->setStretchLastSection(true);
  // The indicator is set to -1 before sorting is switched on, so the view's first sort call finds
  // no column and the rows keep the run's order.
  Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // the run's order
  Table->setSortingEnabled(true);
  connect(Table, &QAbstractItemView::doubleClicked, this, &FindingsList::CopyPointAt);
  connect(Table, &FindingsView::CopyPointRequested, this, &FindingsList::CopyPoint);
  connect(Table, &FindingsView::CopyRowsRequested, this, &FindingsList::CopyRows);

  StatusLabel = new QLabel(this);
  SaveGpxButton = new QPushButton(QString::fromUtf8("Сохранить GPX…"), this);
  SaveCsvButton = new QPushButton(QString::fromUtf8("Сохранить CSV…"), this);
  SaveGpxButton->setAutoDefault(false);
  SaveCsvButton->setAutoDefault(false);
  connect(SaveGpxButton, &QPushButton::clicked, this, &FindingsList::SaveGpxClick);
  connect(SaveCsvButton, &QPushButton::clicked, this, &FindingsList::SaveCsvClick);
  auto* bottom_row = new QHBoxLayout;
  bottom_row->addWidget(StatusLabel, 1);
  bottom_row->addWidget(SaveGpxButton);
  bottom_row->addWidget(SaveCsvButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search_row);
  layout->addLayout(kinds_row);
  layout->addWidget(Table, 1);
  layout->addLayout(bottom_row);

  // Each change of the text runs the search again over the whole table and resets the model;
  // `utf8` outlives the call, since Filter runs at once.
  connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string utf8 = text.toStdString();
    Filter([&](morvane::MismatchTable& table) { table.Search(utf8); });
  });
  // The old text is selected so that typing replaces it.
  new QShortcut(QKeySequence::Find, this, [this] {
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    SearchEdit->selectAll();
  });
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

  resize(760, 520);
  if (parent) {
    // Beside the form, on the same screen, where there is room.
    const QRect form = parent->frameGeometry();
    const QRect screen = parent->screen()->availableGeometry();
    // Placed just right of the form's frame, and moved back so its right edge is the screen's if
    // it would pass it, but never past the screen's left edge. For a screen from 0 to 1919, a form
    // ending at 1500 and a width of 760: x is 1501, and 1501 + 760 > 1919 gives x = 1159.
    QPoint place(form.right() + 1, form.top());
    if (place.x() + width() > screen.right()) place.setX(screen.right() - width());
    move(place.x() < screen.left() ? screen.left() : place.x(), place.y());
  }
}

void FindingsList::Show(const morvane::RunOutcome* run) {
  // Only a pointer is kept; the caller keeps `run` alive and unchanged until Release or the next
  // Show. Two or more maps count as several maps.
  run_ = run;
  model_.Reset(run ? &run->mismatches : nullptr, run && run->maps.size() > 1);
  QString map;
  if (run && !run->maps.empty()) map = QFileInfo(ShownPath(run->maps.front())).fileName();
  setWindowTitle(FromUtf8(morvane::TableTitle(map.toStdString(), run ? run->maps.size() : 0)));
  // The new run's rows in their own order, all kinds, no search: the old
  // filters would hide rows without a word of it.
  Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // The signals are blocked so that resetting the boxes and the search does not run Filter once
  // for each box and again for the text.
  for (QCheckBox* box : KindBoxes) {
    const QSignalBlocker quiet(box);
    box->setChecked(true);
  }
  {
    const QSignalBlocker quiet(SearchEdit);
    SearchEdit->clear();
  }
  // Measured over at most kMeasuredRows rows, as the header was told in the constructor.
  Table->resizeColumnsToContents();
  // On the first row, so that the keys work from the start.
  if (model_.rowCount() > 0) Table->setCurrentIndex(model_.index(0, 0));
  SaveGpxButton->setEnabled(run != nullptr);
  SaveCsvButton->setEnabled(run != nullptr);
  ShowCounts();
}

// Drops the pointer and the model's table, so the view reads nothing of the run while it changes;
// the save handlers then find no run and return.
void FindingsList::Release() {
  run_ = nullptr;
  model_.Reset(nullptr, false);
}

void FindingsList::Filter(const std::function<void(morvane::MismatchTable&)>& change) {
  model_.Rearrange(change);
  ShowCounts();
}

// Without a table, the boxes are disabled and their captions are cleared. The status line shows
// the rows left after the filters against all the run's mismatches, such as 12 of 340.
void FindingsList::ShowCounts() {
  const morvane::MismatchTable* table = model_.table();
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    KindBoxes[k]->setText(table ? FromUtf8(table->KindCaption(kKinds[k])) : QString());
    KindBoxes[k]->setEnabled(table != nullptr);
  }
  const std::size_t all = run_ ? run_->mismatches.size() : 0;
  StatusLabel->setText(
      QString::fromUtf8("Показано строк: %1 из %2").arg(table ? table->RowCount() : 0).arg(all));
}

void FindingsList::CopyPoint() { CopyPointAt(Table->currentIndex()); }

void FindingsList::CopyPointAt(const QModelIndex& index) {
  const morvane::MismatchTable* table = model_.table();
  if (!table || !index.isValid()) return;
  // `index.row()` is the row as the table now orders it, so the point is that of the row the user
  // sees; an empty point means the row has no coordinates, and the clipboard is then left as it
  // was.
  const std::string point = table->FirstPoint(static_cast<std::size_t>(index.row()));
  if (point.empty()) {
    StatusLabel->setText(QString::fromUtf8("У этой строки нет координат."));
    return;
  }
  QGuiApplication::clipboard()->setText(FromUtf8(point));
  StatusLabel->setText(FromUtf8(morvane::CopiedText(point)));
}

void FindingsList::CopyRows() {
  const morvane::MismatchTable* table = model_.table();
  if (!table) return;
  std::vector<std::size_t> rows;
  // With SelectRows, a selection is made of whole rows, so selectedRows lists each selected row
  // once; with no selection, the current row is copied instead.
  for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  if (rows.empty() && Table->currentIndex().isValid()) {
    rows.push_back(static_cast<std::size_t>(Table->currentIndex().row()));
  }
  if (rows.empty()) return;
  QGuiApplication::clipboard()->setText(FromUtf8(table->RowsText(rows)));
  StatusLabel->setText(QString::fromUtf8("Скопировано строк: %1").arg(rows.size()));
}

void FindingsList::SaveGpxClick() {
  const morvane::MismatchTable* table = model_.table();
  if (!run_ || !table) return;
  const std::optional<QString> path =
      save_dialog_->Ask(this, QString::fromUtf8("Файлы GPX (*.gpx)"), QStringLiteral("gpx"));
  if (!path) return;
  BoxShell shell(this);
  // Only table->Shown() is saved, the rows left by the search and the boxes in their present
  // order; BoxShell shows any failure over this window.
  morvane::SaveRowsGpxFromWindow(files_, EnginePath(*path), *run_, table->Shown(), shell);
}

void FindingsList::SaveCsvClick() {
  const morvane::MismatchTable* table = model_.table();
  if (!run_ || !table) return;
  const std::optional<QString> path =
      save_dialog_->Ask(this, QString::fromUtf8("Файлы CSV (*.csv)"), QStringLiteral("csv"));
  if (!path) return;
  BoxShell shell(this);
  // Like the GPX save: only the rows shown are saved, in the order they are shown.
  morvane::SaveRowsCsvFromWindow(files_, EnginePath(*path), *run_, table->Shown(), shell);
}
