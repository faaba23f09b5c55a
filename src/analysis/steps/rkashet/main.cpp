// RKASHET: the wizard step that chooses the sheets of workbook sources.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkashet/FRM_RKASHET1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(
        QStringLiteral("RKASHET"), [] { return new kx::rkashet::FRM_RKASHET1; },
        kx::steps::StepStart{.launchEngine = true});
}
