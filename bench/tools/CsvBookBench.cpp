// XASCSVB's job (method 1 and method 2) over a CP932 CSV of 65536 lines x 10
// fields, the engine already started, against the engine's own text import of
// the same file (CP932, every column as text) plus a 97-2003 save. Each is
// run 3 times ("--runs N"); the medians and their ratios close the output.
#include "BenchFigures.h"

#include "platform/codec/Cp932.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "tools/xascsvb/CsvBook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kx;

namespace {

constexpr int kLines = 65536;
constexpr int kFields = 10;

// Codes with leading zeros, names, amounts and dates, with a seed of our own.
QString makeCsv(const QString& folder) {
    const QStringList names{QStringLiteral("山田太郎"),  QStringLiteral("佐藤花子"),
                            QStringLiteral("ｽｽﾞｷ ｲﾁﾛｳ"), QStringLiteral("株式会社髙橋商店"),
                            QStringLiteral("①田中"),     QStringLiteral("Smith")};
    QString text;
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < kLines; ++i) {
        const int day = int(next() % 28) + 1;
        text += QStringLiteral("%1,%2,\"%3\",%4,%5,2024/%6/%7,%8,%9,%10,%11\r\n")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(next() % 1000, 4, 10, QLatin1Char('0'))
                    .arg(names[int(next() % names.size())])
                    .arg(next() * 37)
                    .arg(double(next()) / 100.0, 0, 'f', 2)
                    .arg(int(next() % 12) + 1, 2, 10, QLatin1Char('0'))
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(QStringLiteral("東京都千代田区"))
                    .arg(next() % 5)
                    .arg(QStringLiteral("0%1").arg(next() % 100000000, 9, 10, QLatin1Char('0')))
                    .arg(QStringLiteral("備考%1").arg(next()));
    }
    const QString path = folder + QStringLiteral("/data.csv");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(codec::cp932::encodeLossy(text));
    return path;
}

// The text import's options: comma, double quote, CP932, from line 1, every
// column text, Japanese, quoted fields as text, no special numbers, no formulas.
QString importOptions() {
    QStringList types;
    for (int c = 1; c <= kFields; ++c)
        types << QString::number(c) << QStringLiteral("2");
    return QStringLiteral("44,34,60,1,") + types.join(QLatin1Char('/')) +
           QStringLiteral(",1041,true,false,false,false,false,0,false");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = bench::runsOption(app);

    QTemporaryDir dir;
    ui::setMessageHandler([](const ui::Message& m) {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return ui::Answer::Ok;
    });
    const QString csv = makeCsv(dir.path());
    auto& session = office::Session::instance();
    std::vector<double> method1, method2, engine;
    for (int run = 0; run < runs; ++run) {
        for (int method : {1, 2}) {
            xascsvb::CsvBookValues v;
            v.input = csv;
            v.method = method;
            session.start();
            QElapsedTimer t;
            t.start();
            const auto end = xascsvb::makeCsvBook(v, dir.filePath(QStringLiteral("job%1.xls").arg(method)),
                                                  [](int, int) { return true; });
            (method == 1 ? method1 : method2).push_back(bench::seconds(t));
            if (end != xascsvb::CsvBookEnd::Saved) std::fprintf(stderr, "the job did not save\n");
        }

        session.start();
        QElapsedTimer t;
        t.start();
        office::Status st;
        auto book = session.open(csv, office::OpenMode::ReadOnly, &st,
                                 QStringLiteral("Text - txt - csv (StarCalc)"), QString(), importOptions());
        if (book) st = book->saveAs(dir.filePath(QStringLiteral("engine.xls")), office::SaveFormat::Xls);
        if (book) book->close();
        engine.push_back(bench::seconds(t));
        if (!st) std::fprintf(stderr, "engine import: %s\n", st.error.toUtf8().constData());
        std::printf("run %d: method 1 %.2f s, method 2 %.2f s, engine import and save %.2f s\n", run + 1,
                    method1.back(), method2.back(), engine.back());
        std::fflush(stdout);
    }
    session.shutdown();
    const double m1 = bench::median(method1), m2 = bench::median(method2), e = bench::median(engine);
    std::printf(
        "median: method 1 %.2f s (ratio %.2f, at most 1.5), method 2 %.2f s (ratio %.2f, at most 2.0), "
        "engine %.2f s\n",
        m1, m1 / e, m2, m2 / e, e);
    return 0;
}
