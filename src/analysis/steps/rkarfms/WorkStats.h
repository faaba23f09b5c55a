#pragma once
// The figures of the purchase lines the run will score, for the reference
// panel of the parameter screen and its "最終来店日から設定": one scan of the
// work file read as the import reads it (the same lines, columns, line cap
// and amount rule), so the panel describes what the analysis will count.

#include "analysis/params/AnalysisParam.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kx::rkarfms {

struct WorkStats {
    bool ok = false;
    QString path;  // the work file scanned (or not found)
    std::int64_t count = 0;
    std::int64_t sum = 0;
    std::int64_t smallest = 99999999999999;
    std::int64_t largest = 0;
    // The average rounded to four decimals, then to a whole number as the
    // labels show it; halves away from zero both times.
    std::int64_t average = 0;
    QString latestDate;  // "YYYYMMDD" of the latest real date; empty with none
};

// Scans the work file of the record's purchase side (workFiles[1] when
// customers and purchases share one file, else workFiles[2]). progress gets
// the count every 500 counted lines. Not ok when the file cannot be read.
WorkStats SP_Work_Stats(const typAnalysisParam& p, const SourceStrings& workFiles,
                        const std::function<void(std::int64_t)>& progress = {});

}  // namespace kx::rkarfms
