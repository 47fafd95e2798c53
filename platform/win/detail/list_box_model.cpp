/*
 * Implements a Qt list model whose rows are either owned texts with item data or, after SetSource,
 * a count and a function that produces each text on demand. Reads use whichever form is current.
 * Every single-row change first calls OwnRows, which copies the source rows into owned storage.
 * Text reaches the view converted from GBK to UTF-8.
 */
#include "platform/win/detail/list_box_model.h"

#include "platform/sys/codepage.h"

namespace win::detail {

int ListBoxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
  // Rows at or past Count give an empty QVariant, as do all roles other than display.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
  return QString::fromStdString(sys::GbkToUtf8(Text(index.row())));
}

std::string ListBoxModel::Text(int row) const {
  return source_ ? source_(row) : rows_[static_cast<std::size_t>(row)].text;
}

// Source rows carry no item data, so this is 0 until OwnRows copies them.
UINT_PTR ListBoxModel::Data(int row) const { return source_ ? 0 : rows_[static_cast<std::size_t>(row)].data; }

void ListBoxModel::SetData(int row, UINT_PTR data) {
  OwnRows();
  rows_[static_cast<std::size_t>(row)].data = data;
}

void ListBoxModel::Insert(int at, std::string text) {
  // The copy happens before beginInsertRows, so the row count the view knows stays the same while
  // it runs.
  OwnRows();
  beginInsertRows({}, at, at);
  rows_.insert(rows_.begin() + at, Row{std::move(text), 0});
  endInsertRows();
}

void ListBoxModel::Remove(int row) {
  OwnRows();
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void ListBoxModel::Clear() {
  beginResetModel();
  rows_.clear();
  source_ = nullptr;
  sourceCount_ = 0;
  endResetModel();
}

void ListBoxModel::SetSource(int count, std::function<std::string(int)> text) {
  beginResetModel();
  rows_.clear();
  source_ = std::move(text);
  // An empty function gives zero rows, whatever `count` says.
  sourceCount_ = source_ ? count : 0;
  endResetModel();
}

void ListBoxModel::OwnRows() {
  if (!source_) return;
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(sourceCount_));
  // This calls the source once per row, so 1000 source rows cost 1000 calls on the first edit.
  for (int i = 0; i < sourceCount_; ++i) rows.push_back(Row{source_(i), 0});
  source_ = nullptr;
  sourceCount_ = 0;
  rows_ = std::move(rows);  // same rows, same count: nothing for the view to hear
}

}  // namespace win::detail
