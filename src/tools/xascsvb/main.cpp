// XASCSVB: a CSV file into a workbook whose fields keep their text.

#include "tools/frame/ToolScreen.h"
#include "tools/xascsvb/FRM_XASCSVB1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASCSVB"), [] { return new kx::xascsvb::FRM_XASCSVB1; });
}
