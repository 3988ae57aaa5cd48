#pragma once
// Rows fed to reports and exports. A row is a map of column name -> value; a source hands rows
// out one at a time, so a query can stream into a report without being copied first.

#include <QVariantMap>
#include <functional>
#include <vector>

namespace report {

using Row = QVariantMap;

class RowSource {
public:
    virtual ~RowSource() = default;
    // Fills `row` with the next row; false when there are no more rows.
    virtual bool next(Row& row) = 0;
};

// Rows held in memory.
class VectorSource : public RowSource {
public:
    explicit VectorSource(std::vector<Row> rows) : rows_(std::move(rows)) {}
    bool next(Row& row) override
    {
        if (pos_ >= rows_.size()) return false;
        row = rows_[pos_++];
        return true;
    }

private:
    std::vector<Row> rows_;
    size_t pos_ = 0;
};

// Rows produced by a function (e.g. a query cursor): the function returns false at the end.
class CallbackSource : public RowSource {
public:
    explicit CallbackSource(std::function<bool(Row&)> fetch) : fetch_(std::move(fetch)) {}
    bool next(Row& row) override { return fetch_(row); }

private:
    std::function<bool(Row&)> fetch_;
};

} // namespace report
