// Makes "分析パック見本.xls" beside the programs: the real RFM report of the
// sample data, by the sample parameters, the sheet step's export and the run
// of RKARRUN played in this process, without screens, in a scratch folder.
// Usage: kx_make_report_sample <program folder> <scratch folder>
//
// A build step drives the engine directly, as RKARRUN does after its office
// guard: the guard, its dialog and the hand-back to the wizard are the
// user's, and an office the user runs meanwhile is no concern of the build.
// Any message the run shows is a failure of the step.

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFile.h"
#include "analysis/params/ParamFolder.h"
#include "analysis/params/SampleFiles.h"
#include "analysis/report/ReportBuilder.h"
#include "analysis/report/TemplateDesign.h"
#include "analysis/run/frame/DaoRoutines.h"
#include "analysis/run/frame/RunFrame.h"
#include "analysis/run/frame/RunReport.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "platform/io/WholeFile.h"
#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"
#include "shared/startup/SysCm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

using namespace kx;

const QString kReportSample = QStringLiteral("分析パック見本.xls");

int fail(const QString& reason) {
    office::Session::instance().shutdown();
    std::fprintf(stderr, "kx_make_report_sample: %s\n", reason.toUtf8().constData());
    return 1;
}

bool copyFile(const QString& from, const QString& to) {
    const auto bytes = io::readWholeFile(from);
    return bytes && io::writeWholeFile(to, *bytes) && QFile::setPermissions(to, QFile(from).permissions());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kx_make_report_sample <program folder> <scratch folder>\n", stderr);
        return 2;
    }
    const QString programs = QDir(QFile::decodeName(argv[1])).absolutePath() + QChar('/');
    const QString scratch = QDir(QFile::decodeName(argv[2])).absolutePath();
    QDir(scratch).removeRecursively();
    const QString appData = scratch + QStringLiteral("/appdata");
    const QString home = scratch + QStringLiteral("/home");
    const QString result = scratch + QStringLiteral("/result/") + kReportSample;
    for (const QString& folder : {appData, home, scratch + QStringLiteral("/result")})
        QDir().mkpath(folder);
    qputenv("APPDATA", QFile::encodeName(appData));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList messages;
    ui::setMessageHandler([&messages](const ui::Message& m) {
        messages << m.text;
        return ui::closeAnswer(m.buttons);
    });

    // The RFM sample parameters, pointed at the sample books beside the programs.
    typAnalysisParam& p = analysisParam();
    SP_Param_Init(p);
    QString path = programs + params::sampleParamFileName(QStringLiteral("2")), answer;
    SP_FileIo_Syori(QStringLiteral("RED"), path, answer, p);
    if (answer != QStringLiteral("OK")) return fail(QStringLiteral("cannot read ") + path);
    p.strSprGaiFnam[1] = programs + params::kSampleCustomers + QStringLiteral(".exl");
    p.strSprGaiFnam[2] = programs + params::kSamplePurchases + QStringLiteral(".exl");
    p.strSprOutBokN = result;
    SysCm::strDataFolder = analysisDataFolder();
    QDir().mkpath(SysCm::strDataFolder);

    // The work files, as the sheet step makes them.
    SP_WorkFile_Set();
    const int sources = p.strSprKobSyKb == QStringLiteral("2") ? 2 : 1;
    for (int i = 1; i <= sources; ++i) {
        steps::SP_Sheet_SaveCsv(p.strSprGaiFnam[i], p.strSprGaiShet[i], strWrkFile()[i], answer);
        if (answer != QStringLiteral("OK"))
            return fail(QStringLiteral("cannot export ") + p.strSprGaiFnam[i] + QStringLiteral(" (") +
                        p.strSprGaiShet[i] + QStringLiteral("): ") + messages.join(QStringLiteral(" / ")));
    }

    // The run: import and scoring in RKARRUN's own frame, then its report
    // from the template beside the programs. The engine of the export serves it.
    run::RunState& state = run::runState();
    state.kind = scoring::RunKind::Rfm;
    state.window = new run::RunWindow(run::rfmWindowLayout());
    report::BuildResult built;
    bool warned = false;
    run::SP_Run_Main([&](const QString& table) {
        report::ReportInput in = run::reportInputOf(scoring::RunKind::Rfm, table);
        in.templatePath = programs + report::kRfmTemplateName;
        warned = in.keyMissing || in.badDate || in.badAmount || in.linesCut;
        built = report::buildReport(in);
    });
    run::SP_Dao_DbClose(state.dbWork);
    run::SP_Form_Unload();
    office::Session::instance().shutdown();
    if (!messages.isEmpty())
        return fail(QStringLiteral("the run said: ") + messages.join(QStringLiteral(" / ")));
    if (warned) return fail(QStringLiteral("the sample data gave the run a warning"));
    if (!built.saved || !QFile::exists(result)) return fail(QStringLiteral("the run left no report"));
    if (!copyFile(result, programs + kReportSample)) return fail(QStringLiteral("cannot copy the report"));
    return 0;
}
