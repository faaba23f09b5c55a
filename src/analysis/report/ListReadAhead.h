#pragma once
// The customer rows of a list read from the work database on a thread of
// their own, while the engine builds the sheets before the list: the query,
// its sort and the making of the rows in the engine's form then cost the run
// no time of its own.

#include "analysis/report/CustomerList.h"
#include "platform/office/Workbook.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kx::report {

class ListReadAhead {
public:
    struct Rows {
        // 0-based sheet row of the first row, rows in the engine's form
        std::vector<std::pair<int, office::EngineRows>> blocks;
        bool overLimit = false;  // a customer followed the 65000th listed one
        ListWidths widths;
        bool ok = true;
        QString error;
        explicit Rows(int columns) : widths(columns) {}
    };

    // Starts reading at once. The database must not be used by anyone else
    // until rows() has returned.
    ListReadAhead(workdb::WorkDatabase& db, const QString& table, ListKind kind,
                  const ReportSettings& settings);
    // An abandoned read stops at its next block.
    ~ListReadAhead();
    ListReadAhead(const ListReadAhead&) = delete;
    ListReadAhead& operator=(const ListReadAhead&) = delete;

    // Waits for the reading to end; the rows are the caller's from then on.
    Rows& rows();
    // The rows, once written, are freed on a thread of their own.
    void release();

private:
    Rows rows_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace kx::report
