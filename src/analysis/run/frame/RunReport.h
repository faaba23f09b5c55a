#pragma once
// The report step of the two run programs: what they hand to the report
// builder, taken from the program's parameter record and run state.

#include "analysis/params/AnalysisParam.h"
#include "analysis/report/ReportBuilder.h"
#include "analysis/report/ReportSettings.h"
#include "analysis/scoring/WorkTable.h"

namespace kx::run {

report::ReportSettings reportSettingsFrom(const typAnalysisParam& p);

// Refuses a result book that would replace a file the run reads (the
// sources, the report template, the parameter file): its message and false.
// Else launches the spreadsheet engine without waiting for it, so that it
// comes up while the run imports and scores; the report step connects to it.
// The engine ends with the program on every path, used or not.
bool prepareReportStep(scoring::RunKind kind);

// What the report builder gets from the run after its scoring (the run state
// and the parameter record).
report::ReportInput reportInputOf(scoring::RunKind kind, const QString& table);

// Builds the report of the run after its scoring, hands back to RKADFMT and
// ends the program (on every path).
[[noreturn]] void runReportStep(scoring::RunKind kind, const QString& table);

}  // namespace kx::run
