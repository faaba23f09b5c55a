// RKADOUT: the wizard step that chooses what the decile report contains.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkadout/FRM_RKADOUT1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKADOUT"), [] { return new kx::rkadout::FRM_RKADOUT1; },
                           {.setWorkFiles = true});
}
