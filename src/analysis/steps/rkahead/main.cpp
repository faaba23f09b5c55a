// RKAHEAD: the wizard step for CSV sources: their title rows and work files.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkahead/FRM_RKAHEAD1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKAHEAD"), [] { return new kx::rkahead::FRM_RKAHEAD1; });
}
