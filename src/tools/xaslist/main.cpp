// XASLIST: puts a sheet list in front of the sheets of one book.

#include "tools/frame/ToolScreen.h"
#include "tools/xaslist/FRM_XASLIST1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::tools::Main(QStringLiteral("XASLIST"), [] { return new kx::xaslist::FRM_XASLIST1; });
}
