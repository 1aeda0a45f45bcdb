// SPDX-License-Identifier: GPL-3.0-or-later
// The last run's mismatches as a list, in a window of its own beside the
// form: a header click sorts, the check boxes and the search box filter,
// Enter or a double click copies a row's first point, Ctrl+C the selected
// rows, and the buttons save the rows shown. The table draws the engine's
// MismatchTable over the mismatches the run keeps, without a copy of them.
#pragma once

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "morvane/file_system.h"
#include "morvane/mismatch_table.h"
#include "morvane/run_maps.h"
#include "save_dialog.h"

// The table's rows and cells, as the view asks for those it draws.
class FindingsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows `list`, which stays as it is until the next Reset; null: nothing.
  void Reset(const morvane::MismatchList* list, bool several_maps);
  morvane::MismatchTable* table() { return table_ ? &*table_ : nullptr; }
  // Applies a sort or a filter to the table and shows its rows again.
  template <typename Change>
  void Rearrange(Change change) {
    if (!table_) return;
    beginResetModel();
    change(*table_);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  std::optional<morvane::MismatchTable> table_;
};

// The table of the list: Enter copies the first point of the current row,
// Ctrl+C the selected rows.
class FindingsView : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

 signals:
  void CopyPointRequested();
  void CopyRowsRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class FindingsList : public QWidget {
  Q_OBJECT

 public:
  // Saves go to `files`, asked for with the form's `save_dialog`.
  FindingsList(morvane::fs::FileSystem& files, std::unique_ptr<SaveDialog>& save_dialog,
               QWidget* parent);

  // Shows the mismatches of `run`, which stays as it is until Release or the
  // next Show; null: a run with none kept.
  void Show(const morvane::RunOutcome* run);
  // Lets go of the run shown, before it changes.
  void Release();

  std::array<QCheckBox*, 3> KindBoxes{};  // same, near, different
  QLineEdit* SearchEdit = nullptr;
  FindingsView* Table = nullptr;
  QLabel* StatusLabel = nullptr;
  QPushButton* SaveGpxButton = nullptr;
  QPushButton* SaveCsvButton = nullptr;

 public slots:
  // The first point of the current row, or of the row at `index`, as
  // "LAT, LON" to the clipboard.
  void CopyPoint();
  void CopyPointAt(const QModelIndex& index);
  // The selected rows, or else the current one, as tab-separated text.
  void CopyRows();
  void SaveGpxClick();
  void SaveCsvClick();

 private:
  void Filter(const std::function<void(morvane::MismatchTable&)>& change);
  void ShowCounts();

  morvane::fs::FileSystem& files_;
  std::unique_ptr<SaveDialog>& save_dialog_;
  FindingsModel model_;
  const morvane::RunOutcome* run_ = nullptr;
};
