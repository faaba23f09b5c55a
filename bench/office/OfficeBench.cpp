// Prints how long the engine takes to be ready and to write and save a
// full-size sheet. Not a test: the figures are for reading.
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace kx::office;

// Each figure is printed and not checked, so the exit code only tells whether the engine started
// and the book was written and saved.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto& session = Session::instance();

    QElapsedTimer t;
    t.start();
    // Timed from before start(), so the first figure covers the whole engine launch up to the
    // session being ready.
    const Status started = session.start();
    if (!started) {
        std::printf("engine did not start: %s\n", started.error.toUtf8().constData());
        return 1;
    }
    std::printf("session ready for its first call: %lld ms\n", static_cast<long long>(t.elapsed()));

    constexpr int kRows = 65000, kCols = 8, kChunk = 5000;
    Block rows;
    rows.reserve(kRows);
    // Built in memory before the clock restarts, so the write figure holds only the engine calls.
    for (int r = 0; r < kRows; ++r) {
        Row row;
        row.reserve(kCols);
        row.emplace_back(QStringLiteral("顧客%1").arg(r));
        for (int c = 1; c < kCols; ++c)
            row.emplace_back(double(r) * c + 0.5);
        rows.push_back(std::move(row));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xls"));
    t.restart();
    auto book = session.newWorkbook();
    if (!book) return 1;
    const QString sheet = book->sheetNames().value(0);
    // 65000 rows in chunks of 5000 make 13 setValues calls; std::min trims the last chunk when the
    // count does not divide evenly.
    for (int first = 0; first < kRows; first += kChunk) {
        Block chunk(rows.begin() + first, rows.begin() + std::min(kRows, first + kChunk));
        if (!book->setValues(sheet, CellPos{first, 0}, chunk)) return 1;
    }
    const qint64 writeMs = t.elapsed();
    const Status saved = book->saveAs(path, SaveFormat::Xls);
    // The save alone is totalMs - writeMs, printed below.
    const qint64 totalMs = t.elapsed();
    if (!saved) {
        std::printf("save failed: %s\n", saved.error.toUtf8().constData());
        return 1;
    }
    std::printf("65000 x 8 written in blocks of %d rows: %lld ms\n", kChunk, static_cast<long long>(writeMs));
    std::printf("saved as .xls (%lld bytes): %lld ms\n", static_cast<long long>(QFileInfo(path).size()),
                static_cast<long long>(totalMs - writeMs));
    std::printf("write + save: %lld ms (target 3000 ms)\n", static_cast<long long>(totalMs));
    book.reset();
    session.shutdown();
    return 0;
}
