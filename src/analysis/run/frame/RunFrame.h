#pragma once
// The frame both run programs share: start-up, the main sequence of import,
// scoring and report, and the two end routines that hand back to RKADFMT.
// The state below is what the report step reads after the scoring.

#include "analysis/run/frame/RunWindow.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"
#include "platform/workdb/WorkDatabase.h"

#include <QPointer>
#include <functional>

namespace kx::run {

// What the import met that the report warns about.
struct ImportWarnings {
    bool keyMissing = false;  // a purchase found no customer
    bool badDate = false;     // RFM: a purchase date was not a date
    bool badAmount = false;   // an amount too large to hold counted as 0
    bool linesCut = false;    // a work file had more than 300000 lines

    bool operator==(const ImportWarnings&) const = default;
};

struct RunState {
    scoring::RunKind kind = scoring::RunKind::Rfm;
    workdb::WorkDatabase dbWork;
    QPointer<RunWindow> window;
    QString table;
    std::int64_t customers = 0;
    scoring::WorkRows rows;  // the imported customers until the scoring writes them
    ImportWarnings warnings;
    scoring::RfmTallies rfm;
    scoring::DecileTallies decile;
};

RunState& runState();

// The report step of a program: gets the table name after the scoring. It
// either ends the program itself (after SP_Run_ExitNoEnd) or returns, and
// then the run ends through SP_Run_Exit.
using ReportStep = std::function<void(const QString& table)>;
// Called as the run begins, before its import and before the work database
// is made: it gets what the report step needs ready while the data is
// imported and scored, or refuses the run (false, after its message).
using ReportPrepare = std::function<bool()>;

// The start procedure of a run program; does not return.
[[noreturn]] void Main(scoring::RunKind kind, const ReportStep& report, const ReportPrepare& prepare = {});

void SP_Run_Main(const ReportStep& report, const ReportPrepare& prepare = {});
// Closes the database and the window, starts RKADFMT and ends the program.
[[noreturn]] void SP_Run_Exit();
// The same without ending the program.
void SP_Run_ExitNoEnd();
void SP_Form_Unload();

// The message shown when the RFM base date is no calendar date.
inline const QString kBadBaseDateMessage = QStringLiteral("基準日が正しくないため、分析を中止しました");
// The first line of the message shown when a work file cannot be loaded.
inline const QString kImportFailedMessage = QStringLiteral("外部データの取込ができませんでした");
// The first line of the message shown when the work table cannot be scored.
inline const QString kScoringFailedMessage = QStringLiteral("分析値の計算ができませんでした");

}  // namespace kx::run
