/*
 * Drives a run program from start to end through one process-wide RunState. Main starts up, reads
 * the parameter record, checks the database engine and shows the progress window. SP_Run_Main then
 * creates the work database, imports, scores and calls the report step. SP_Run_Exit or
 * SP_Run_ExitNoEnd close the database, unload the window and hand back to RKADFMT. The table,
 * tallies and warnings left in RunState are what the report step reads.
 */
#include "analysis/run/frame/RunFrame.h"

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFile.h"
#include "analysis/run/frame/DaoRoutines.h"
#include "analysis/scoring/ParamSpec.h"
#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/WindowPlacement.h"

#include <QCoreApplication>

namespace kx::run {

namespace {
const QString kCaller = QStringLiteral("RKADFMT");

// Each pass handles only the events already queued, so times gives the number of separate passes.
void events(int times = 1) {
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

// A record that did not read whole would run an analysis nobody chose; the
// reader has said why.
bool SP_Param_Read() {
    QString path;
    QString result;
    // "RED" asks for a read of the parameter record; any result other than "OK" counts as failure.
    SP_FileIo_Syori(QStringLiteral("RED"), path, result);
    return result == QLatin1String("OK");
}

// Import failures are not the user's to fix in the window: say what failed
// and hand back, so no report is built from half the data.
bool importAll(RunState& s) {
    // SP_WorkFile_Set fills strWrkFile(), which importSpecFrom reads on the next line, so it must
    // come first.
    SP_WorkFile_Set();
    const scoring::ImportSpec spec = scoring::importSpecFrom(analysisParam(), s.kind, strWrkFile());
    const scoring::ImportResult r = scoring::SP_Import_Read(spec, *s.window, s.rows);
    if (!r.ok) {
        ui::showMessage(kImportFailedMessage + QChar(u'\r') + r.error);
        return false;
    }
    s.table = r.table;
    s.customers = r.customers;
    // The two cut flags fold into one warning: cut = {false, true} still gives linesCut true.
    s.warnings = {r.keyMiss, r.badDate, r.badAmount, r.cut[0] || r.cut[1]};
    return true;
}

}  // namespace

RunState& runState() {
    // A function-local static, made on the first call, so the frame, the report step and the
    // sample builder all share one RunState.
    static RunState state;
    return state;
}

void Main(scoring::RunKind kind, const ReportStep& report, const ReportPrepare& prepare) {
    RunState& s = runState();
    s.kind = kind;
    events(2);
    SP_SysCm_Start(ProgramFamily::Analysis);
    // A failed read ends the run here, before any window exists; SP_Form_Unload then finds a null
    // window and skips the close.
    if (!SP_Param_Read()) SP_Run_Exit();
    events();
    SP_Dao_WsOpen();
    // The window has no parent; SP_Form_Unload deletes it, and the QPointer turns null when that
    // happens.
    s.window = new RunWindow(kind == scoring::RunKind::Rfm ? rfmWindowLayout() : decileWindowLayout());
    s.window->show();
    centerOnScreen(s.window);
    SP_Form_WideScreen(s.window);
    events();
    // SP_Run_Main returns after the message of any failure, and the run then ends through
    // SP_Run_Exit, unless the report step has already ended the program.
    SP_Run_Main(report, prepare);
    SP_Run_Exit();
}

void SP_Run_Main(const ReportStep& report, const ReportPrepare& prepare) {
    RunState& s = runState();
    // prepare runs only when both a report step and a prepare function are given; a refusal stops
    // the run before the work database is created.
    if (report && prepare && !prepare()) return;
    const QString path = SysCm::strDataFolder + kWorkDbName;
    QString result;
    // SP_Dao_DbCreate shows its own message on failure, so only the result string is checked here.
    SP_Dao_DbCreate(path, s.dbWork, result);
    if (result != QStringLiteral("OK")) return;
    if (s.kind == scoring::RunKind::Rfm) {
        // A base date that is no calendar date would give every customer a
        // meaningless recency; stop before the work is done.
        if (!scoring::baseDateValid(analysisParam().strRfmKijyunB)) {
            ui::showMessage(kBadBaseDateMessage);
            return;
        }
    }
    if (!importAll(s)) return;
    QString why;
    const bool scored =
        s.kind == scoring::RunKind::Rfm
            ? scoring::SP_Rfm_Score(s.dbWork, s.rows, scoring::rfmSettingsFrom(analysisParam()), *s.window,
                                    s.rfm, &why)
            : scoring::SP_Decile_Score(s.dbWork, s.rows, *s.window, s.decile, &why);
    // The imported rows are released whether or not the scoring succeeded.
    s.rows = scoring::WorkRows{};
    if (!scored) {
        ui::showMessage(kScoringFailedMessage + QChar(u'\r') + why);
        return;
    }
    if (report) report(s.table);
    // Only the decile run closes the work database here; in the RFM run it stays open and is
    // closed by SP_Dao_WsClose in the end routine.
    if (s.kind == scoring::RunKind::Decile) SP_Dao_DbClose(s.dbWork);
}

void SP_Form_Unload() {
    RunState& s = runState();
    if (s.window) {
        // allowClose must come first, or closeEvent would ignore the close; the window is then
        // deleted at once.
        s.window->allowClose();
        s.window->close();
        delete s.window.data();
    }
    // Lets the events queued by the close be handled before the hand-back that follows.
    events(2);
}

void SP_Run_ExitNoEnd() {
    SP_Dao_WsClose(runState().dbWork);
    SP_Form_Unload();
    // Hands back to RKADFMT but keeps this process running, so the caller can go on afterwards.
    SP_Shell_KeepAlways(kCaller);
}

void SP_Run_Exit() {
    SP_Dao_WsClose(runState().dbWork);
    SP_Form_Unload();
    SP_Shell_End(kCaller);
    app::endProgram(0);
}

}  // namespace kx::run
