// RKADRUN: the decile analysis run.

#include "analysis/run/frame/RunFrame.h"
#include "analysis/run/frame/RunReport.h"
#include "analysis/run/rkadrun/RKADRUN_Report.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RKADRUN"));
    // Decile run: the report and prepare steps both use the decile kind; Main never returns, so
    // main needs no return.
    kx::run::Main(kx::scoring::RunKind::Decile, kx::rkadrun::SP_Xls_Report,
                  [] { return kx::run::prepareReportStep(kx::scoring::RunKind::Decile); });
}
