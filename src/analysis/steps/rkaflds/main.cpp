// RKAFLDS: the wizard step that maps the columns of the work files.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkaflds/FRM_RKAFLDS1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(
        QStringLiteral("RKAFLDS"), [] { return new kx::rkaflds::FRM_RKAFLDS1; },
        kx::steps::StepStart{.setWorkFiles = true});
}
