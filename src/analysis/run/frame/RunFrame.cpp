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

void events(int times = 1) {
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

// A record that did not read whole would run an analysis nobody chose; the
// reader has said why.
bool SP_Param_Read() {
    QString path;
    QString result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result);
    return result == QLatin1String("OK");
}

// Import failures are not the user's to fix in the window: say what failed
// and hand back, so no report is built from half the data.
bool importAll(RunState& s) {
    SP_WorkFile_Set();
    const ImportSpec spec = importSpecFrom(analysisParam(), s.kind, strWrkFile());
    const ImportResult r = SP_Import_Read(spec, *s.window, s.rows);
    if (!r.ok) {
        ui::showMessage(kImportFailedMessage + QChar(u'\r') + r.error);
        return false;
    }
    s.table = r.table;
    s.customers = r.customers;
    s.strKeyMissFlg = r.keyMiss ? QStringLiteral("ARI") : QStringLiteral("NAS");
    s.strBadDateFlg = r.badDate ? QStringLiteral("ARI") : QStringLiteral("NAS");
    s.strBadAmountFlg = r.badAmount ? QStringLiteral("ARI") : QStringLiteral("NAS");
    s.strLineCutFlg = r.cut[0] || r.cut[1] ? QStringLiteral("ARI") : QStringLiteral("NAS");
    return true;
}

}  // namespace

RunState& runState() {
    static RunState state;
    return state;
}

void Main(RunKind kind, const ReportStep& report, const ReportPrepare& prepare) {
    RunState& s = runState();
    s.kind = kind;
    events(2);
    SP_SysCm_Start(ProgramFamily::Analysis);
    if (!SP_Param_Read()) SP_Run_Exit();
    events();
    SP_Dao_WsOpen();
    s.window = new RunWindow(kind == RunKind::Rfm ? rfmWindowLayout() : decileWindowLayout());
    s.window->show();
    centerOnScreen(s.window);
    SP_Form_WideScreen(s.window);
    events();
    SP_Run_Main(report, prepare);
    SP_Run_Exit();
}

void SP_Run_Main(const ReportStep& report, const ReportPrepare& prepare) {
    RunState& s = runState();
    if (report && prepare && !prepare()) return;
    const QString path = SysCm::strDataFolder + kWorkDbName;
    QString result;
    SP_Dao_DbCreate(path, s.dbWork, result);
    if (result != QStringLiteral("OK")) return;
    if (s.kind == RunKind::Rfm) {
        // A base date that is no calendar date would give every customer a
        // meaningless recency; stop before the work is done.
        if (!rfm::baseDateValid(analysisParam().strRfmKijyunB)) {
            ui::showMessage(kBadBaseDateMessage);
            return;
        }
    }
    if (!importAll(s)) return;
    QString why;
    const bool scored =
        s.kind == RunKind::Rfm
            ? rfm::SP_Rfm_Score(s.dbWork, s.rows, rfmSettingsFrom(analysisParam()), *s.window, s.rfm, &why)
            : decile::SP_Decile_Score(s.dbWork, s.rows, *s.window, s.decile, &why);
    s.rows = WorkRows{};
    if (!scored) {
        ui::showMessage(kScoringFailedMessage + QChar(u'\r') + why);
        return;
    }
    if (report) report(s.table);
    if (s.kind == RunKind::Decile) SP_Dao_DbClose(s.dbWork);
}

void SP_Form_Unload() {
    RunState& s = runState();
    if (s.window) {
        s.window->allowClose();
        s.window->close();
        delete s.window.data();
    }
    events(2);
}

void SP_Run_ExitNoEnd() {
    SP_Dao_WsClose(runState().dbWork);
    SP_Form_Unload();
    SP_Shell_KeepAlways(kCaller);
}

void SP_Run_Exit() {
    SP_Dao_WsClose(runState().dbWork);
    SP_Form_Unload();
    SP_Shell_End(kCaller);
    app::endProgram(0);
}

}  // namespace kx::run
