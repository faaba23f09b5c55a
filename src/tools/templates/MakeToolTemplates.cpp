// Build step: writes the templates of the workbook tools into the folder
// given as the only argument (the program folder).
#include "platform/office/Session.h"
#include "tools/templates/ToolTemplates.h"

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
    kx::office::Status st = kx::tools::makeSheetListTemplate(dir.filePath(kx::tools::kSheetListTemplateName));
    if (st) st = kx::tools::makePageSetupTemplate(dir.filePath(kx::tools::kPageSetupTemplateName));
    session.shutdown();
    if (!st) {
        std::fprintf(stderr, "%s\n", st.error.toUtf8().constData());
        return 1;
    }
    return 0;
}
