// Repeats the engine's most crash-prone work, a sheet with charts drawn one
// after another, copied, imported into another book and printed, with every
// core kept busy, and prints how often the engine died or lost track of a
// chart. Not a test: a fault that comes once in tens of runs is found by many
// runs, not by one.
//   bench_engine_crash [--runs N] [--no-load]
#include "BenchFigures.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace kx::office;

namespace {

// One round: empty when it went through, else what failed.
// `enginePid` is the engine the round ran on.
QString importAndPrint(Session& session, const QString& folder, qint64& enginePid) {
    Status st;
    auto src = session.newWorkbook(&st);
    if (!src) return QStringLiteral("new book: ") + st.error;
    enginePid = session.enginePid();
    const QString sheet = src->sheetNames().value(0);
    Block values{{QString(), QStringLiteral("x")}, {QStringLiteral("a"), 1.0}, {QStringLiteral("b"), 2.0}};
    if (!(st = src->setValues(sheet, QStringLiteral("A1"), values)))
        return QStringLiteral("values: ") + st.error;
    // Each chart is drawn and at once set up and read back by its name, as
    // the report templates are made: the engine once lost sight of a chart
    // for a moment there.
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("グラフ %1").arg(i);
        if (!(st = src->addChart(sheet, name, QStringLiteral("A1:B3"), 0, 2000 * i, 6000, 4000)))
            return QStringLiteral("chart: ") + st.error;
        if (!(st = src->setChartType(sheet, name, chart_type::Column3D)))
            return QStringLiteral("chart type: ") + st.error;
        if (src->chartType(sheet, name) != chart_type::Column3D)
            return QStringLiteral("chart type read back");
    }
    PageSetup setup;
    setup.landscape = true;
    setup.fitPagesWide = 1;
    setup.headerCenter = QStringLiteral("見出し");
    setup.titleFirstRow = 0;
    setup.titleLastRow = 0;
    if (!(st = src->setPageSetup(sheet, setup))) return QStringLiteral("page setup: ") + st.error;
    if (!(st = src->copySheet(sheet, QStringLiteral("コピー"), 1)))
        return QStringLiteral("copy: ") + st.error;
    auto dst = session.newWorkbook(&st);
    if (!dst) return QStringLiteral("new book: ") + st.error;
    QString got;
    if (!(st = dst->importSheet(*src, QStringLiteral("コピー"), 0, &got)))
        return QStringLiteral("import: ") + st.error;
    // Reading a sheet's page setup and charts moves the hidden view to it.
    if (!dst->pageSetup(got) || dst->chartNames(got).isEmpty()) return QStringLiteral("read back");
    if (!dst->pageSetup(dst->sheetNames().value(1))) return QStringLiteral("read back");
    const QString ps = folder + QStringLiteral("/out.ps");
    if (!(st = dst->print({got}, QString(), ps))) return QStringLiteral("print: ") + st.error;
    QFile::remove(ps);
    if (dst->print({}, QStringLiteral("そんなプリンタはない"), QString()))
        return QStringLiteral("print to no printer");
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = kx::bench::runsOption(app, 120);
    const bool load = !app.arguments().contains(QStringLiteral("--no-load"));

    std::atomic<bool> stop{false};
    std::vector<std::thread> burners;
    if (load) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            burners.emplace_back([&stop] {
                volatile unsigned long spin = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }

    QTemporaryDir dir;
    Session& session = Session::instance();
    int crashes = 0, failures = 0;
    QElapsedTimer t;
    t.start();
    for (int run = 1; run <= runs; ++run) {
        qint64 pid = 0;
        const QString failed = importAndPrint(session, dir.path(), pid);
        if (failed.isEmpty()) continue;
        const bool died = pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
        (died ? crashes : failures)++;
        std::printf("run %d: %s (%s); engine log: %s\n", run, failed.toUtf8().constData(),
                    died ? "the engine died" : "the engine lives", session.logPath().toUtf8().constData());
        session.shutdown();
    }
    stop = true;
    for (auto& b : burners)
        b.join();
    session.shutdown();
    std::printf("%d runs %s: %d engine crashes, %d other failures, %lld ms\n", runs,
                load ? "with every core busy" : "without load", crashes, failures,
                static_cast<long long>(t.elapsed()));
    return crashes + failures == 0 ? 0 : 1;
}
