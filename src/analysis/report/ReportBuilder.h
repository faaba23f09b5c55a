#pragma once
// The last phase of a run: the report workbook made from the template beside
// the programs in a private office session, saved as .xls where the user
// chose, the import's warnings, the hand-back to the wizard and the result
// opened in the user's spreadsheet program. The session never outlives it.

#include "analysis/report/ReportSettings.h"
#include "analysis/scoring/DecileScore.h"
#include "analysis/scoring/RfmScore.h"
#include "analysis/scoring/RunProgress.h"
#include "shared/excel/ExcelGuard.h"

#include <QString>
#include <functional>

namespace kx::workdb {
class WorkDatabase;
}

namespace kx::report {

enum class ReportKind { Rfm, Decile };

struct ReportInput {
    ReportKind kind = ReportKind::Rfm;
    ReportSettings settings;
    const scoring::RfmTallies* rfm = nullptr;        // RFM run
    const scoring::DecileTallies* decile = nullptr;  // decile run
    workdb::WorkDatabase* db = nullptr;
    QString table;
    scoring::PhaseLines* lines = nullptr;  // may be null
    QString templatePath;                  // empty: the template beside the programs
    // Warnings collected by the import.
    bool keyMissing = false;
    bool badDate = false;  // shown by the RFM run only
    bool badAmount = false;
    bool linesCut = false;
};

struct ReportHooks {
    // The office guard before the session starts: a check the run may not go
    // on after (the user stopped, or no office) ends it. Empty: go on.
    std::function<OfficeCheck()> officeGuard;
    // Closes what the run holds open and starts the wizard's first step
    // again; it returns. Empty: RKADFMT is started.
    std::function<void()> handBack;
    // Closes the work database (RFM run, after the session has ended).
    std::function<void()> closeDatabase;
};

// What the builder made of the workbook alone (without the hand-back).
struct BuildResult {
    bool saved = false;
    QString path;  // where it was saved
};

// The report template beside the programs.
QString reportTemplatePath(ReportKind kind);

// Makes and saves the workbook; messages for a missing template, a failed
// sheet copy, an over-long customer list and a failed save. An engine that
// goes while the book is made ends the build with the one message of a
// failed save, naming the call that failed. The session is ended before it
// returns.
BuildResult buildReport(const ReportInput& input);

// The whole report phase: guard, buildReport, warnings, hand-back and the
// result opened. True when a result was saved; the caller then ends the program.
bool SP_Xls_Report(const ReportInput& input, const ReportHooks& hooks = {});

inline const QString kTemplateMissing1 = QStringLiteral("必要な下記ファイルがありません。");
inline const QString kTemplateMissing2 = QStringLiteral("処理は続行できません。");
inline const QString kSaveFailed1 = QStringLiteral("下記ファイルに結果を保存できませんでした。");

}  // namespace kx::report
