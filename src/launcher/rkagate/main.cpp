// RKAGATE: the suite's start screen.

#include "launcher/rkagate/RKAGATE_Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::rkagate::Main();
}
