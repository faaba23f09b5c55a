// RKAMENU: the suite's menu.

#include "launcher/rkamenu/RKAMENU_Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kx::rkamenu::Main();
}
