// Pictures of the real screens for the operation manual: each window is built
// offscreen from the classes its program uses, filled with known contents,
// and written as a PNG file.
// Usage: kx_shoot_screens <output folder> <program folder>

#include "analysis/params/AnalysisParam.h"
#include "analysis/steps/rkadfmt/FRM_RKADFMT1.h"
#include "launcher/rkagate/FRM_PASSWORD.h"
#include "launcher/rkagate/FRM_RKAGATE1.h"
#include "launcher/rkamenu/FRM_RKAMENU1.h"
#include "launcher/rkamenu/FRM_RKAMENU2.h"
#include "launcher/rkamenu/RKAMENU_Main.h"
#include "shared/controls/ImText.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/Form.h"
#include "tools/xaspclr/FRM_XASPCLR1.h"

#include <QApplication>
#include <QListWidget>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace kx;

struct Screen {
    const char* file;
    std::function<QWidget*()> build;  // the window, shown and filled
};

QWidget* startScreen() {
    auto* gate = new rkagate::FRM_RKAGATE1;
    gate->show();
    return gate;
}

// The login with an ID and a password typed.
QWidget* login() {
    auto* dialog = new rkagate::FRM_PASSWORD;
    dialog->txtID->setText(QStringLiteral("tanaka"));
    dialog->txtPASWRD->setText(QStringLiteral("secret"));
    dialog->show();
    return dialog;
}

QWidget* menu() { return rkamenu::showMenu(); }

QWidget* aboutDetails() {
    rkamenu::SP_About_Show();
    rkamenu::FRM_RKAMENU2* box = rkamenu::aboutBox();
    box->cmdSyo->click();
    return box;
}

// The first step of the wizard as the menu's "ＲＦＭ分析" opens it.
QWidget* wizardFirstStep() {
    SysCm::strAnaKind = QStringLiteral("2");
    SP_Param_Init(analysisParam());
    auto* step = new rkadfmt::FRM_RKADFMT1;
    step->SP_Screen_Load();
    step->show();
    return step;
}

// A tool with two books in its list.
QWidget* toolScreen() {
    SysCm::family = ProgramFamily::Tools;
    auto* screen = new xaspclr::FRM_XASPCLR1;
    tools::SP_Screen_Start(screen);
    screen->List1->addItems({QStringLiteral("/home/user/ドキュメント/売上集計2024.xls"),
                             QStringLiteral("/home/user/ドキュメント/顧客名簿.xlsx")});
    return screen;
}

const Screen kScreens[] = {
    {"start.png", startScreen},
    {"login.png", login},
    {"menu.png", menu},
    {"about.png", aboutDetails},
    {"wizard-format.png", wizardFirstStep},
    {"tool.png", toolScreen},
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: kx_shoot_screens <output folder> <program folder>\n", stderr);
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]);
    QDir().mkpath(out);
    // The windows' own state lives in a scratch data folder; the files
    // beside the programs (the version file) are the real ones.
    QTemporaryDir data;
    qputenv("APPDATA", QFile::encodeName(data.path()));
    SysCm::strDataFolder = data.path() + QStringLiteral("/");
    SysCm::strXasFolder = SysCm::strDataFolder;
    launch::setSuiteProgramFolder(QFile::decodeName(argv[2]));
    for (const Screen& s : kScreens) {
        QWidget* w = s.build();
        ui::letEventsRun(3);
        const QString path = out + QChar('/') + QString::fromLatin1(s.file);
        if (!w->grab().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
