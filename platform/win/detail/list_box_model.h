// The rows of a list box as a model: strings (GBK) with item data, or, given whole, a count and a
// function giving a row's text, read only for the rows the view shows. A change to single rows turns
// rows given whole into rows of their own first.
#pragma once

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win::detail {

class ListBoxModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return source_ ? sourceCount_ : static_cast<int>(rows_.size()); }
  std::string Text(int row) const;
  UINT_PTR Data(int row) const;
  void SetData(int row, UINT_PTR data);
  void Insert(int at, std::string text);
  void Remove(int row);
  void Clear();
  // Replaces every row: `count` rows whose texts `text` gives (item data 0).
  void SetSource(int count, std::function<std::string(int)> text);

 private:
  struct Row {
    std::string text;
    UINT_PTR data = 0;
  };
  void OwnRows();

  std::vector<Row> rows_;
  int sourceCount_ = 0;
  std::function<std::string(int)> source_;
};

}  // namespace win::detail
