// XASPAGE: one page setup for every worksheet of many books.

#include "tools/frame/ToolScreen.h"
#include "tools/xaspage/FRM_XASPAGE1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASPAGE"), [] { return new kx::xaspage::FRM_XASPAGE1; });
}
