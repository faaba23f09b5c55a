/*
 * Scans the purchase side's work file once and totals it into a WorkStats: count, sum, smallest,
 * largest, average and the latest date. The import spec built from the record picks the file, the
 * title line, the key columns, the amount rule and the date column, so lines are kept, capped and
 * tested as the import does. Wide holds sum × 10000 so that the two-step rounding of the average
 * cannot overflow.
 */
#include "analysis/steps/rkarfms/WorkStats.h"

#include "analysis/scoring/CsvBytes.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/ParamSpec.h"
#include "shared/io/TextFiles.h"
#include "shared/text/TextHelpers.h"

#include <algorithm>

namespace kx::rkarfms {

namespace {

// Wide enough for a 64-bit sum times 10000.
__extension__ using Wide = __int128;

// n / d (d > 0) rounded half away from zero.
Wide divideRounded(Wide n, Wide d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }

}  // namespace

WorkStats SP_Work_Stats(const typAnalysisParam& p, const SourceStrings& workFiles,
                        const std::function<void(std::int64_t)>& progress) {
    const scoring::ImportSpec spec = scoring::importSpecFrom(p, scoring::RunKind::Rfm, workFiles);
    // With two files the purchase file is the spec's second entry (index 1); otherwise it is the
    // only one (index 0).
    const std::size_t side = spec.twoFiles ? 1 : 0;
    WorkStats s;
    s.path = spec.workFile[side];
    const std::optional<QByteArray> data = io::readWholeFile(s.path);
    // An unreadable file comes back with ok false but with the path set, so the caller can name
    // the file.
    if (!data) return s;
    s.ok = true;
    std::vector<QByteArrayView> lines = io::splitLines(*data, io::LineRule::Csv);
    if (spec.titleLine[side] && !lines.empty()) lines.erase(lines.begin());
    if (lines.size() > static_cast<std::size_t>(scoring::kMaxImportLines))
        lines.resize(scoring::kMaxImportLines);

    scoring::CsvBytes fields;
    scoring::PurchaseDates dates;
    std::int32_t latest = 0;
    for (QByteArrayView line : lines) {
        fields.split(line, scoring::kMaxFields);
        // A line counts only if at least one used key column is non-empty, so a spec with no used
        // key counts nothing.
        const bool keyed = std::any_of(spec.keys[side].begin(), spec.keys[side].end(), [&](const auto& key) {
            return key.used && !fields.field(key.position).isEmpty();
        });
        if (!keyed) continue;
        ++s.count;
        // An amount no 64 bits hold counts as 0, as in the run.
        const std::int64_t amount = scoring::lineAmount(spec, fields).value_or(0);
        s.sum = saturatingAdd(s.sum, amount);
        s.largest = std::max(s.largest, amount);
        s.smallest = std::min(s.smallest, amount);
        latest = std::max(latest, dates.read(fields.field(spec.datePosition)));
        if (progress && s.count % 500 == 0) progress(s.count);
    }
    // With no counted line the average stays 0, which also avoids dividing by zero. For example,
    // sum 5 and count 2: 50000 / 2 = 25000, then (25000 + 5000) / 10000 = 3.
    if (s.count != 0)
        s.average =
            static_cast<std::int64_t>(divideRounded(divideRounded(Wide{s.sum} * 10000, s.count), 10000));
    // latest stays 0 when no line yields a date, which leaves latestDate empty.
    if (latest != 0) s.latestDate = QString::number(latest);
    return s;
}

}  // namespace kx::rkarfms
