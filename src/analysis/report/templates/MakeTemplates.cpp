// Build step: writes the two report templates into the folder given as the
// only argument (the program folder).
#include "analysis/report/TemplateDesign.h"
#include "platform/office/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    auto& session = kx::office::Session::instance();
    kx::office::Status st = kx::report::makeRfmTemplate(dir.filePath(kx::report::kRfmTemplateName));
    if (st) st = kx::report::makeDecileTemplate(dir.filePath(kx::report::kDecileTemplateName));
    session.shutdown();
    if (!st) {
        std::fprintf(stderr, "%s\n", st.error.toUtf8().constData());
        return 1;
    }
    return 0;
}
