/*
 * Runs readCustomerList on a thread that fills rows_. rows() joins that thread before handing
 * rows_ over. release() then reuses the thread slot to free the written blocks.
 */
#include "analysis/report/ListReadAhead.h"

namespace kx::report {

ListReadAhead::ListReadAhead(workdb::WorkDatabase& db, const QString& table, ListKind kind,
                             const ReportSettings& settings)
    : rows_(static_cast<int>(listColumns(kind, settings).size())) {
    // The table and settings are captured by value, so the thread keeps its own copies; db is
    // shared by reference.
    reader_ = std::thread([this, &db, table, kind, settings] {
        ListCallbacks cb;
        cb.widths = &rows_.widths;
        cb.sink = [this](int firstRow, office::Block&& rows) {
            rows_.blocks.emplace_back(firstRow, office::EngineRows(std::move(rows)));
            // Returns false once the destructor has set stop_, so the read ends after this block.
            return !stop_.load();
        };
        cb.overLimit = [this] { rows_.overLimit = true; };
        rows_.ok = readCustomerList(db, table, kind, settings, cb, nullptr, &rows_.error);
    });
}

ListReadAhead::~ListReadAhead() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

ListReadAhead::Rows& ListReadAhead::rows() {
    if (reader_.joinable()) reader_.join();
    return rows_;
}

void ListReadAhead::release() {
    rows();
    // rows() has joined the reader, so reader_ can take the freeing thread.
    reader_ = std::thread([blocks = std::move(rows_.blocks)]() mutable { blocks.clear(); });
    rows_.blocks.clear();
}

}  // namespace kx::report
