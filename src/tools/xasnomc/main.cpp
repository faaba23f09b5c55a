// XASNOMC: opens a book for the user with its macros never run.

#include "tools/frame/ToolScreen.h"
#include "tools/xasnomc/FRM_XASNOMC1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASNOMC"), [] { return new kx::xasnomc::FRM_XASNOMC1; });
}
