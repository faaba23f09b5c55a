/*
 * Turns the parameter record and the run state into the report builder's input, and runs the
 * report step. prepareReportStep runs before the import: it refuses a result book that would
 * overwrite a file the run reads, and starts the spreadsheet engine early. After the scoring,
 * reportInputOf gathers the settings, tallies, database and warnings. runReportStep adds the hooks
 * the builder calls back, then ends the program.
 */
#include "analysis/run/frame/RunReport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/report/ReportBuilder.h"
#include "analysis/run/frame/DaoRoutines.h"
#include "analysis/run/frame/RunFrame.h"
#include "analysis/scoring/ParamSpec.h"
#include "platform/app/ProgramEnd.h"
#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"

#include <algorithm>

namespace kx::run {

report::ReportSettings reportSettingsFrom(const typAnalysisParam& p) {
    report::ReportSettings s;
    // The nine RFM page switches, kept in the order P100 to P510.
    s.rfmSwitches = {p.strRfmWrtP100, p.strRfmWrtP200, p.strRfmWrtP250, p.strRfmWrtP300, p.strRfmWrtP310,
                     p.strRfmWrtP400, p.strRfmWrtP410, p.strRfmWrtP500, p.strRfmWrtP510};
    s.chartLeft = p.strRfmWrtG200;
    s.chartRight = p.strRfmWrtG300;
    s.listOrder = p.strSprDeslSrt;
    s.groupSwitches = {p.strRfmOutGrA0, p.strRfmOutGrB0, p.strRfmOutGrC0,
                       p.strRfmOutGrD0, p.strRfmOutGrE0, p.strRfmOutGrX0};
    s.decileSheet = p.strSprDeslBun;
    s.decileList = p.strSprDeslKit;
    s.decileChart = p.strSprDeslGrf;
    // The record's array is 1-based and the settings array 0-based, so deciles 1..10 fill slots
    // 0..9.
    for (std::size_t d = 0; d < 10; ++d)
        s.decileSwitches[d] = p.strSprDecRotP[d + 1];
    // A key counts as named when element 1 of its array is not empty.
    s.keyNamed = {!p.strSprKtKeyD1[1].isEmpty(), !p.strSprKtKeyD2[1].isEmpty(),
                  !p.strSprKtKeyD3[1].isEmpty()};
    // The stored count is clamped to 0..kParamOutCols, so the loop stays within the record's
    // arrays; a count of -3 gives no extra columns.
    const int outputs = std::clamp<int>(p.intRtaM1TitSu, 0, kParamOutCols);
    // j runs from 1 to match the record's arrays; each column takes its name and the position
    // columnPosition gives for it.
    for (int j = 1; j <= outputs; ++j) {
        const auto i = static_cast<std::size_t>(j);
        s.extraColumns.push_back(
            {p.strRtaM1Sitei[i], scoring::columnPosition(p, p.intRtaM1Sitei[i], p.strRtaM1Sitei[i], 1)});
    }
    s.outBook = p.strSprOutBokN;
    return s;
}

namespace {
report::ReportKind reportKindOf(scoring::RunKind kind) {
    return kind == scoring::RunKind::Rfm ? report::ReportKind::Rfm : report::ReportKind::Decile;
}
}  // namespace

bool prepareReportStep(scoring::RunKind kind) {
    // A record from a template or edited by hand has not met the wizard's check.
    const typAnalysisParam& p = analysisParam();
    // The result book is compared with both source books, the template of this run's kind and the
    // parameter file.
    if (resultReplacesAny(p.strSprOutBokN,
                          {p.strSprGaiFnam[1], p.strSprGaiFnam[2],
                           report::reportTemplatePath(reportKindOf(kind)), paramFilePath()})) {
        ui::showMessage(kResultIsSourceMessage, ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // A launch that fails is reported by the office guard of the report
    // step, which tries to start the engine again.
    office::Session::instance().launch();
    return true;
}

report::ReportInput reportInputOf(scoring::RunKind kind, const QString& table) {
    RunState& state = runState();
    report::ReportInput in;
    in.kind = reportKindOf(kind);
    in.settings = reportSettingsFrom(analysisParam());
    // These are pointers into the static RunState, so they stay valid for the whole report step.
    in.rfm = &state.rfm;
    in.decile = &state.decile;
    in.db = &state.dbWork;
    in.table = table;
    // The window serves as the builder's progress lines; data() gives null once the window has
    // been deleted.
    in.lines = state.window.data();
    in.keyMissing = state.warnings.keyMissing;
    in.badDate = state.warnings.badDate;
    in.badAmount = state.warnings.badAmount;
    in.linesCut = state.warnings.linesCut;
    return in;
}

void runReportStep(scoring::RunKind kind, const QString& table) {
    RunState& state = runState();
    const report::ReportInput in = reportInputOf(kind, table);
    report::ReportHooks hooks;
    // The hooks let the builder call frame routines: the office check, the hand-back that unloads
    // the window without ending, and the database close.
    hooks.officeGuard = [] { return SP_Excel_RunChk(); };
    hooks.handBack = [] { SP_Run_ExitNoEnd(); };
    // state refers to the static RunState, so the reference capture stays valid whenever the
    // builder calls the hook.
    hooks.closeDatabase = [&state] { SP_Dao_DbClose(state.dbWork); };
    report::SP_Xls_Report(in, hooks);
    // Whatever the builder did, the program ends here with code 0, which keeps the [[noreturn]]
    // promise.
    app::endProgram(0);
}

}  // namespace kx::run
