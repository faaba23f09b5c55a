// XASPCLR: clears the printer settings stored in many books.

#include "tools/frame/ToolScreen.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASPCLR"), [] { return new kx::xaspclr::FRM_XASPCLR1; });
}
