// RKABOOK: the last wizard step, the name of the workbook the analysis run
// creates; it also saves the parameters as a template.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkabook/FRM_RKABOOK1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKABOOK"), [] { return new kx::rkabook::FRM_RKABOOK1; });
}
