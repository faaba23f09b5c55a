// The data-source steps in-process, offscreen, as their programs start them,
// with the sample books beside the programs (copied) and large sources made
// here:
//  - RKASRCF: start to screen shown (the engine only launched), start to
//    engine up, and F12 to the hand-over reading both sample books with the
//    engine up (target <= 1.0 s);
//  - RKASHET: start to engine up, and engine up to the screen shown with both
//    sheet lists and both start previews, for the sample books (target
//    <= 1.0 s); for a purchase sheet of 65 000 rows by 8 columns, start to
//    the screen shown with its event loop answering (ready for keys) and
//    start to both previews filled, with the engine up before the start
//    (warm, target for ready <= 1.0 s) and launched at the start (cold,
//    target for ready <= 2.5 s), each beside the engine's own load of the
//    same two books in the same round (the baseline, with the engine up),
//    with the peak memory of this process and of the engine;
//  - RKAHEAD: F12 with a 300 000-line CP932 source (a copy) and the same
//    lines in UTF-8 (a conversion), each with the peak memory of this
//    process while it works (target <= 1.0 s each).
// Each round starts and ends the engine as the programs do; the closing
// lines give the medians.
//
//   bench_steps [--runs N]   (5 when not given)

#include "BenchFigures.h"

#include "analysis/params/ParamFile.h"
#include "analysis/samples/SampleData.h"
#include "analysis/steps/rkadfmt/SampleTrial.h"
#include "analysis/steps/rkahead/FRM_RKAHEAD1.h"
#include "analysis/steps/rkashet/FRM_RKASHET1.h"
#include "analysis/steps/rkasrcf/FRM_RKASRCF1.h"
#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace kx;
using kx::bench::median;
using kx::bench::peakMb;
using kx::bench::resetPeak;
using kx::bench::seconds;

namespace {

constexpr int kLargeSheetRows = 65000;
constexpr int kSourceLines = 300000;

QStringList messagesShown;
bool handedOver = false;

void writeRecord(const typAnalysisParam& p) {
    QString path = paramDataFolder() + QStringLiteral("RKAV000.RKA"), result;
    typAnalysisParam copy = p;
    SP_FileIo_Syori(QStringLiteral("WRT"), path, result, copy);
    if (result != QStringLiteral("OK")) qFatal("the parameter file cannot be written");
}

typAnalysisParam readRecord() {
    typAnalysisParam p;
    SP_Param_Init(p);
    QString path = paramDataFolder() + QStringLiteral("RKAV000.RKA"), result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, p);
    return p;
}

// The screen as its program makes it: the record read, filled, shown.
template <class Step>
std::unique_ptr<Step> showStep() {
    analysisParam() = typAnalysisParam{};
    SP_Param_Init(analysisParam());
    auto step = std::make_unique<Step>();
    step->SP_Screen_Load();
    step->show();
    step->activateWindow();
    QApplication::processEvents();
    return step;
}

// F12 pressed; the time until the step has handed over (or given up).
double f12Seconds(QWidget* step) {
    handedOver = false;
    messagesShown.clear();
    step->setFocus();
    QElapsedTimer t;
    t.start();
    ui::playKeys(QStringLiteral("F12"));
    const double s = seconds(t);
    if (!handedOver || !messagesShown.isEmpty())
        qFatal("F12 did not hand over: %s", qPrintable(messagesShown.join(QChar('|'))));
    return s;
}

void endEngine() { office::Session::instance().shutdown(); }

struct SrcfFigures {
    double shown = 0, engineUp = 0, f12 = 0;
};

SrcfFigures runSrcf(const typAnalysisParam& start) {
    writeRecord(start);
    auto& session = office::Session::instance();
    QElapsedTimer t;
    t.start();
    auto step = showStep<rkasrcf::FRM_RKASRCF1>();
    if (step->wantsEngine()) session.launch();
    QApplication::processEvents();
    SrcfFigures f;
    f.shown = seconds(t);
    if (!session.start().ok) qFatal("the engine does not start");
    f.engineUp = static_cast<double>(session.lastStartMs()) / 1000.0;
    f.f12 = f12Seconds(step.get());
    step.reset();
    endEngine();
    return f;
}

struct ShetFigures {
    double engineUp = 0, shown = 0;
};

ShetFigures runShet(const typAnalysisParam& record) {
    writeRecord(record);
    auto& session = office::Session::instance();
    QElapsedTimer t;
    t.start();
    session.launch();
    if (!session.start().ok) qFatal("the engine does not start");
    ShetFigures f;
    f.engineUp = seconds(t);
    t.restart();
    auto step = showStep<rkashet::FRM_RKASHET1>();
    step->waitForPreviews();
    f.shown = seconds(t);
    if (!messagesShown.isEmpty() || step->area[2].ListView1->topLevelItemCount() == 0)
        qFatal("the start previews were not made: %s", qPrintable(messagesShown.join(QChar('|'))));
    step.reset();
    endEngine();
    return f;
}

// The engine's peak resident size in MB (its high-water mark so far).
double enginePeakMb() {
    const qint64 pid = office::Session::instance().enginePid();
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The screen with a large purchase sheet, from the start: shown with its
// event loop answering (a call posted to it served: ready for keys), and
// both previews filled; with the engine up before the start (warm) or
// launched at the start (cold).
struct ShetTimes {
    double ready = 0, filled = 0, peakMb = 0, enginePeakMb = 0;
};

ShetTimes largeTimes(bool warm) {
    auto& session = office::Session::instance();
    if (warm && !session.start().ok) qFatal("the engine does not start");
    resetPeak();
    QElapsedTimer t;
    t.start();
    if (!warm) session.launch();
    auto step = showStep<rkashet::FRM_RKASHET1>();
    bool answered = false;
    QTimer::singleShot(0, step.get(), [&answered] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ShetTimes f;
    f.ready = seconds(t);
    step->waitForPreviews();
    f.filled = seconds(t);
    f.peakMb = peakMb();
    f.enginePeakMb = enginePeakMb();
    if (!messagesShown.isEmpty() || step->area[2].ListView1->topLevelItemCount() == 0)
        qFatal("the start previews were not made: %s", qPrintable(messagesShown.join(QChar('|'))));
    step.reset();
    endEngine();
    return f;
}

// Beside them the engine's load of the same two books, the engine up.
struct LargeFigures {
    ShetTimes warm, cold;
    double load = 0;
};

LargeFigures runLarge(const typAnalysisParam& record) {
    writeRecord(record);
    LargeFigures f;
    f.warm = largeTimes(true);
    f.cold = largeTimes(false);
    auto& session = office::Session::instance();
    if (!session.start().ok) qFatal("the engine does not start");
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 2; ++i)
        if (!session.open(record.strSprGaiFnam[i], office::OpenMode::ReadOnly))
            qFatal("a book does not open");
    f.load = seconds(t);
    endEngine();
    return f;
}

struct CopyFigures {
    double seconds = 0, peakMb = 0;
};

CopyFigures runHead(const QString& source) {
    typAnalysisParam p;
    SP_Param_Init(p);
    p.strSprFormatS = QStringLiteral("2");
    p.strSprKobSyKb = QStringLiteral("1");
    p.strSprGaiFnam[1] = source;
    p.strSprSentoTt[1] = QStringLiteral("1");
    writeRecord(p);
    auto step = showStep<rkahead::FRM_RKAHEAD1>();
    resetPeak();
    CopyFigures f;
    f.seconds = f12Seconds(step.get());
    f.peakMb = peakMb();
    return f;
}

// A book of the sample's customer sheet and a purchase sheet of many rows.
void makeLargeBook(const QString& path) {
    auto& session = office::Session::instance();
    auto book = session.newWorkbook();
    if (!book) qFatal("the engine does not start");
    book->renameSheet(book->sheetNames().value(0), QStringLiteral("購買情報"));
    office::Block rows;
    rows.push_back({QStringLiteral("会員番号"), QStringLiteral("購入日"), QStringLiteral("単価"),
                    QStringLiteral("数量"), QStringLiteral("商品"), QStringLiteral("店舗"),
                    QStringLiteral("担当"), QStringLiteral("備考")});
    for (int i = 0; i < kLargeSheetRows; ++i)
        rows.push_back({QStringLiteral("%1").arg(i % 5000 + 1, 6, 10, QChar('0')),
                        QStringLiteral("2009/%1/%2").arg(i % 12 + 1).arg(i % 28 + 1),
                        static_cast<double>(100 + i % 900), static_cast<double>(1 + i % 5),
                        QStringLiteral("商品%1").arg(i % 500), QStringLiteral("店舗%1").arg(i % 20),
                        static_cast<double>(i % 97), QStringLiteral("備考")});
    if (!book->setValues(QStringLiteral("購買情報"), QStringLiteral("A1"), rows).ok ||
        !book->saveAs(path, office::SaveFormat::Xls).ok)
        qFatal("the large book cannot be made");
    book.reset();
    endEngine();
}

void makeSources(const QString& cp932Path, const QString& utf8Path) {
    QString text = QStringLiteral("会員番号,氏名,購入日,金額\r\n");
    text.reserve(kSourceLines * 40);
    for (int i = 1; i < kSourceLines; ++i)
        text += QStringLiteral("%1,顧客%2,2009/%3/%4,%5\r\n")
                    .arg(i % 50000, 6, 10, QChar('0'))
                    .arg(i % 50000)
                    .arg(i % 12 + 1)
                    .arg(i % 28 + 1)
                    .arg(100 + i % 20000);
    if (!io::writeWholeFile(cp932Path, codec::cp932::encode(text).value_or(QByteArray())) ||
        !io::writeWholeFile(utf8Path, QByteArray("\xEF\xBB\xBF") + text.toUtf8()))
        qFatal("the sources cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::runsOption(app, 5);
    QTemporaryDir dir;
    SysCm::strDataFolder = dir.filePath(QStringLiteral("KxsystemRKA/"));
    QDir().mkpath(SysCm::strDataFolder);
    ui::setMessageHandler([](const ui::Message& m) {
        messagesShown << m.text;
        return ui::Answer::Ok;
    });
    launch::setHandOver([](const QString&, launch::AfterStart) { handedOver = true; });

    const QString programs = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    const QString customers = dir.filePath(QStringLiteral("顧客.xls"));
    const QString purchases = dir.filePath(QStringLiteral("購買.xls"));
    if (!QFile::copy(programs + params::kSampleCustomers + QStringLiteral(".exl"), customers) ||
        !QFile::copy(programs + params::kSamplePurchases + QStringLiteral(".exl"), purchases))
        qFatal("the sample books are not beside the programs in %s", qPrintable(programs));
    const QString large = dir.filePath(QStringLiteral("大量.xls"));
    makeLargeBook(large);
    const QString cp932Source = dir.filePath(QStringLiteral("cp932.csv"));
    const QString utf8Source = dir.filePath(QStringLiteral("utf8.csv"));
    makeSources(cp932Source, utf8Source);

    typAnalysisParam start;
    SP_Param_Init(start);
    start.strSprFormatS = QStringLiteral("1");
    start.strSprKobSyKb = QStringLiteral("2");
    start.strSprGaiFnam[1] = customers;
    start.strSprGaiFnam[2] = purchases;

    QTextStream out(stdout);
    out << "sample books, a purchase sheet of " << kLargeSheetRows << " rows, sources of " << kSourceLines
        << " lines; medians of " << rounds << " rounds on a shared machine\n";
    std::vector<double> srcfShown, srcfEngine, srcfF12, shetEngine, shetShown, warmReady, warmFilled,
        coldReady, coldFilled, largeLoad, warmReadyRatio, warmFilledRatio, coldReadyRatio, coldFilledRatio,
        copy, convert;
    double copyPeak = 0, convertPeak = 0, shetPeak = 0, shetEnginePeak = 0;
    for (int i = 0; i < rounds; ++i) {
        const SrcfFigures s = runSrcf(start);
        // The sheet step over what the source step wrote, the samples' sheets chosen.
        typAnalysisParam sheets = readRecord();
        sheets.strSprGaiShet[1] = samples::kCustomerSheet;
        sheets.strSprGaiShet[2] = samples::kPurchaseSheet;
        sheets.strSprSentoTt[1] = sheets.strSprSentoTt[2] = QStringLiteral("1");
        const ShetFigures h = runShet(sheets);
        typAnalysisParam big = sheets;
        big.strSprGaiFnam[2] = large;
        const LargeFigures l = runLarge(big);
        const CopyFigures c = runHead(cp932Source);
        const CopyFigures u = runHead(utf8Source);
        srcfShown.push_back(s.shown);
        srcfEngine.push_back(s.engineUp);
        srcfF12.push_back(s.f12);
        shetEngine.push_back(h.engineUp);
        shetShown.push_back(h.shown);
        warmReady.push_back(l.warm.ready);
        warmFilled.push_back(l.warm.filled);
        coldReady.push_back(l.cold.ready);
        coldFilled.push_back(l.cold.filled);
        largeLoad.push_back(l.load);
        warmReadyRatio.push_back(l.warm.ready / l.load);
        warmFilledRatio.push_back(l.warm.filled / l.load);
        coldReadyRatio.push_back(l.cold.ready / l.load);
        coldFilledRatio.push_back(l.cold.filled / l.load);
        shetPeak = std::max({shetPeak, l.warm.peakMb, l.cold.peakMb});
        shetEnginePeak = std::max({shetEnginePeak, l.warm.enginePeakMb, l.cold.enginePeakMb});
        copy.push_back(c.seconds);
        convert.push_back(u.seconds);
        copyPeak = std::max(copyPeak, c.peakMb);
        convertPeak = std::max(convertPeak, u.peakMb);
        out << QStringLiteral(
                   "round %1: RKASRCF shown %2 s, engine up %3 s, F12 %4 s; RKASHET engine up %5 s, "
                   "shown %6 s; large sheet warm ready %7 s filled %8 s, cold ready %9 s filled %10 s, "
                   "engine's load %11 s (ratios warm %12 / %13, cold %14 / %15; peak %16 MB, engine %17 MB); "
                   "RKAHEAD copy %18 s, conversion %19 s\n")
                   .arg(i + 1)
                   .arg(s.shown, 0, 'f', 3)
                   .arg(s.engineUp, 0, 'f', 3)
                   .arg(s.f12, 0, 'f', 3)
                   .arg(h.engineUp, 0, 'f', 3)
                   .arg(h.shown, 0, 'f', 3)
                   .arg(l.warm.ready, 0, 'f', 3)
                   .arg(l.warm.filled, 0, 'f', 3)
                   .arg(l.cold.ready, 0, 'f', 3)
                   .arg(l.cold.filled, 0, 'f', 3)
                   .arg(l.load, 0, 'f', 3)
                   .arg(l.warm.ready / l.load, 0, 'f', 2)
                   .arg(l.warm.filled / l.load, 0, 'f', 2)
                   .arg(l.cold.ready / l.load, 0, 'f', 2)
                   .arg(l.cold.filled / l.load, 0, 'f', 2)
                   .arg(std::max(l.warm.peakMb, l.cold.peakMb), 0, 'f', 1)
                   .arg(std::max(l.warm.enginePeakMb, l.cold.enginePeakMb), 0, 'f', 1)
                   .arg(c.seconds, 0, 'f', 3)
                   .arg(u.seconds, 0, 'f', 3);
        out.flush();
    }
    out << QStringLiteral(
               "RKASRCF: start to screen shown %1 s, start to engine up %2 s, "
               "F12 to hand-over %3 s (target <= 1.0 s)\n")
               .arg(median(srcfShown), 0, 'f', 3)
               .arg(median(srcfEngine), 0, 'f', 3)
               .arg(median(srcfF12), 0, 'f', 3);
    out << QStringLiteral(
               "RKASHET, sample books: start to engine up %1 s, engine up to screen shown "
               "with both previews %2 s (target <= 1.0 s)\n")
               .arg(median(shetEngine), 0, 'f', 3)
               .arg(median(shetShown), 0, 'f', 3);
    out << QStringLiteral(
               "RKASHET, purchase sheet of %1 rows x 8, from the start: ready for keys (shown, event loop "
               "answering) warm engine %2 s (target <= 1.0 s), cold %3 s (target <= 2.5 s); previews "
               "filled warm %4 s, cold %5 s; the engine's load of both books %6 s; ratios to it: ready "
               "warm %7, cold %8, filled warm %9, cold %10; peak memory %11 MB, engine %12 MB\n")
               .arg(kLargeSheetRows)
               .arg(median(warmReady), 0, 'f', 3)
               .arg(median(coldReady), 0, 'f', 3)
               .arg(median(warmFilled), 0, 'f', 3)
               .arg(median(coldFilled), 0, 'f', 3)
               .arg(median(largeLoad), 0, 'f', 3)
               .arg(median(warmReadyRatio), 0, 'f', 2)
               .arg(median(coldReadyRatio), 0, 'f', 2)
               .arg(median(warmFilledRatio), 0, 'f', 2)
               .arg(median(coldFilledRatio), 0, 'f', 2)
               .arg(shetPeak, 0, 'f', 1)
               .arg(shetEnginePeak, 0, 'f', 1);
    out << QStringLiteral(
               "RKAHEAD F12, %1 lines: CP932 copy %2 s (peak %3 MB), UTF-8 conversion %4 s "
               "(peak %5 MB) (target <= 1.0 s each)\n")
               .arg(kSourceLines)
               .arg(median(copy), 0, 'f', 3)
               .arg(copyPeak, 0, 'f', 1)
               .arg(median(convert), 0, 'f', 3)
               .arg(convertPeak, 0, 'f', 1);
    return 0;
}
