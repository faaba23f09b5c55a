// RKARFMS: the wizard step that sets the RFM analysis: base date, thresholds,
// the group grid and the outputs of the report.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::steps::Main(QStringLiteral("RKARFMS"), [] { return new kx::rkarfms::FRM_RKARFMS1; },
                           {.setWorkFiles = true});
}
