// RKASRCF: the wizard step that names the source files.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkasrcf/FRM_RKASRCF1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKASRCF"), [] { return new kx::rkasrcf::FRM_RKASRCF1; });
}
