// XASPRNT: prints many books one after the other.

#include "tools/frame/ToolScreen.h"
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASPRNT"), [] { return new kx::xasprnt::FRM_XASPRNT1; });
}
