// XASMRGE: gathers the sheets of many books into one.

#include "tools/frame/ToolScreen.h"
#include "tools/xasmrge/FRM_XASMRGE1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASMRGE"), [] { return new kx::xasmrge::FRM_XASMRGE1; });
}
