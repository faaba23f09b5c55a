// RKADFMT: the first step of the analysis wizard.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkadfmt/FRM_RKADFMT1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKADFMT"), [] { return new kx::rkadfmt::FRM_RKADFMT1; });
}
