// RKARRUN: the RFM analysis run.

#include "analysis/run/frame/RunFrame.h"
#include "analysis/run/frame/RunReport.h"
#include "analysis/run/rkarrun/RKARRUN_Report.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RKARRUN"));
    // RFM run: the report and prepare steps both use the RFM kind; Main never returns, so main
    // needs no return.
    kx::run::Main(kx::scoring::RunKind::Rfm, kx::rkarrun::SP_Xls_Report,
                  [] { return kx::run::prepareReportStep(kx::scoring::RunKind::Rfm); });
}
