// Makes "分析パック見本.xls" beside the programs: the real RFM report of the
// sample data, by RKADFMT's sample trial played without screens in a scratch
// folder, then the real RKARRUN.
// Usage: kx_make_report_sample <program folder> <scratch folder>
//
// The run is started from a scratch program folder that holds only RKARRUN
// and its template, offscreen, with its messages logged and a spreadsheet
// program that does nothing: it opens no window and starts no other program.
// Its hand-back then finds no RKADFMT, which is the one message expected.

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFile.h"
#include "analysis/params/ParamFolder.h"
#include "analysis/steps/frame/SourceWorkbook.h"
#include "analysis/steps/rkadfmt/SampleTrial.h"
#include "platform/io/WholeFile.h"
#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

#include <sys/prctl.h>

namespace {

using namespace kx;

const QString kReportSample = QStringLiteral("分析パック見本.xls");

int fail(const QString& reason) {
    std::fprintf(stderr, "kx_make_report_sample: %s\n", reason.toUtf8().constData());
    return 1;
}

bool copyFile(const QString& from, const QString& to) {
    const auto bytes = io::readWholeFile(from);
    return bytes && io::writeWholeFile(to, *bytes) && QFile::setPermissions(to, QFile(from).permissions());
}

}  // namespace

int main(int argc, char** argv) {
    // The run's engine is a grandchild: adopted here when the run ends, so none is left behind.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (argc != 3) {
        std::fputs("usage: kx_make_report_sample <program folder> <scratch folder>\n", stderr);
        return 2;
    }
    const QString programs = QDir(QFile::decodeName(argv[1])).absolutePath() + QChar('/');
    const QString scratch = QDir(QFile::decodeName(argv[2])).absolutePath();
    QDir(scratch).removeRecursively();
    const QString appData = scratch + QStringLiteral("/appdata");
    const QString home = scratch + QStringLiteral("/home");
    const QString runFolder = scratch + QStringLiteral("/programs/");
    const QString result = scratch + QStringLiteral("/result/") + kReportSample;
    for (const QString& folder : {appData, home, runFolder, scratch + QStringLiteral("/result")})
        QDir().mkpath(folder);
    qputenv("APPDATA", QFile::encodeName(appData));
    qputenv("HOME", QFile::encodeName(home));
    QCoreApplication app(argc, argv);
    ui::setMessageHandler([](const ui::Message& m) {
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return ui::closeAnswer(m.buttons);
    });

    // The RFM sample parameters, pointed at the sample books beside the programs.
    typAnalysisParam p;
    SP_Param_Init(p);
    QString path = programs + rkadfmt::sampleParamFileName(QStringLiteral("2")), answer;
    SP_FileIo_Syori(QStringLiteral("RED"), path, answer, p);
    if (answer != QStringLiteral("OK")) return fail(QStringLiteral("cannot read ") + path);
    p.strSprGaiFnam[1] = programs + rkadfmt::kSampleCustomers + QStringLiteral(".exl");
    p.strSprGaiFnam[2] = programs + rkadfmt::kSamplePurchases + QStringLiteral(".exl");
    p.strSprOutBokN = result;
    const QString data = analysisDataFolder();
    QDir().mkpath(data);
    path = data + QStringLiteral("RKAV000.RKA");
    SP_FileIo_Syori(QStringLiteral("WRT"), path, answer, p);
    if (answer != QStringLiteral("OK")) return fail(QStringLiteral("cannot write ") + path);

    // The work files, as the sheet step makes them.
    SP_WorkFile_Set();
    const int sources = p.strSprKobSyKb == QStringLiteral("2") ? 2 : 1;
    for (int i = 1; i <= sources; ++i) {
        SP_Sheet_SaveCsv(p.strSprGaiFnam[i], p.strSprGaiShet[i], strWrkFile()[i], answer);
        if (answer != QStringLiteral("OK"))
            return fail(QStringLiteral("cannot export ") + p.strSprGaiFnam[i] + QStringLiteral(" (") +
                        p.strSprGaiShet[i] + QChar(')'));
    }
    // The run's office guard would take this engine for the user's own.
    office::Session::instance().shutdown();
    if (!io::writeCp932Lines(data + QStringLiteral("MENU.DAT"), {QStringLiteral("RKAMENU")}))
        return fail(QStringLiteral("cannot write the start token"));

    for (const char* file : {"RKARRUN", "RKARRUNX.EXL"})
        if (!copyFile(programs + QString::fromLatin1(file), runFolder + QString::fromLatin1(file)))
            return fail(QStringLiteral("cannot copy ") + QString::fromLatin1(file));
    const QString log = scratch + QStringLiteral("/messages.log");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KX_MESSAGE_LOG"), log);
    env.insert(QStringLiteral("KX_SPREADSHEET_PROGRAM"), QStringLiteral("/bin/true"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(runFolder + QStringLiteral("RKARRUN"), {});
    if (!run.waitForFinished(600000)) {
        run.kill();
        run.waitForFinished();
        return fail(QStringLiteral("RKARRUN did not end"));
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return fail(QStringLiteral("RKARRUN ended with %1").arg(run.exitCode()));
    const QStringList messages = QString::fromUtf8(io::readWholeFile(log).value_or(QByteArray()))
                                     .split(QChar('\n'), Qt::SkipEmptyParts);
    if (messages != QStringList{QStringLiteral("ｴﾗｰ53:RKADFMTがありません")})
        return fail(QStringLiteral("RKARRUN said: ") + messages.join(QStringLiteral(" / ")));
    if (!QFile::exists(result)) return fail(QStringLiteral("RKARRUN left no report"));
    if (!copyFile(result, programs + kReportSample)) return fail(QStringLiteral("cannot copy the report"));
    return 0;
}
