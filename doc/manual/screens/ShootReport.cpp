// The picture of a report for the operation manual comes from the real
// report: one sheet of the report sample beside the programs, printed by the
// spreadsheet engine as the reader prints it (the build turns the page into
// a picture).
// Usage: kx_shoot_report <report book> <sheet> <output PDF>

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: kx_shoot_report <report book> <sheet> <output PDF>\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString book = QFile::decodeName(argv[1]), sheet = QString::fromUtf8(argv[2]),
                  pdf = QFile::decodeName(argv[3]);
    auto& session = kx::office::Session::instance();
    kx::office::Status st;
    {
        auto report = session.open(book, kx::office::OpenMode::ReadOnly, &st);
        if (report) st = report->print({sheet}, QString(), pdf);
    }
    session.shutdown();
    if (!st) {
        std::fprintf(stderr, "kx_shoot_report: %s\n", st.error.toUtf8().constData());
        return 1;
    }
    return 0;
}
