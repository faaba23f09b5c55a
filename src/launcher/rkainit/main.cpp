// RKAINIT: the suite's first start. A QApplication only for its messages.

#include "launcher/rkainit/RKAINIT_Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::rkainit::Main();
}
