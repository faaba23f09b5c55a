#pragma once
// The menu on a temporary data folder and a program folder of stubs: shown
// in-process, or run in a death test's child as the program runs, with its
// messages on stderr.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "launcher/rkamenu/FRM_RKAMENU1.h"
#include "launcher/rkamenu/FRM_RKAMENU2.h"
#include "launcher/rkamenu/RKAMENU_Main.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kx::test {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QSettings fixes its folders at first use; each test has a home of its own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.home() + QStringLiteral("/.config"));
        launch::setSuiteProgramFolder(programs.path());
        startUp();
    }
    void TearDown() override {
        delete rkamenu::aboutBox();
        delete rkamenu::menuForm();
        // A window unloaded by the test goes now, while its data folder is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launch::setSuiteProgramFolder(QString());
    }
    // The start-up of the menu's program on the current APPDATA.
    static void startUp() {
        resetSysCm();
        SysCm::strPgmKind = QStringLiteral("MN");
        ASSERT_TRUE(SP_SysCm_Start(ProgramFamily::Analysis));
    }
    void installStubs(const QStringList& ids) {
        for (const QString& id : ids)
            ASSERT_FALSE(installStub(programs.path(), id).isEmpty()) << id.toStdString();
    }
    // In a death test's child: the menu as its program starts it, then the
    // keys; the program must have ended by then.
    [[noreturn]] static void runMenu(const QString& keys,
                                     const std::function<void(rkamenu::FRM_RKAMENU1*)>& shown = {}) {
        const QString log = qEnvironmentVariable("APPDATA") + QStringLiteral("/messages.log");
        QFile::remove(log);
        ui::setMessageHandler([log](const ui::Message& m) {
            QFile f(log);
            if (f.open(QIODevice::Append)) f.write(m.text.toUtf8() + '\n');
            std::fputs(("MESSAGE[" + m.text.toUtf8() + "]").constData(), stderr);
            return ui::Answer::Ok;
        });
        startUp();
        rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
        if (shown) shown(form);
        ui::playKeys(keys);
        std::fputs("THE MENU DID NOT END", stderr);
        std::exit(3);
    }

    // The messages the menu of a death test showed (APPDATA of the given folders).
    static QStringList messagesOf(const TempAppData& a) {
        return QString::fromUtf8(readBytes(a.root() + QStringLiteral("/messages.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir programs;
    TempAppData appData;
    TempHome home;
};

}  // namespace kx::test
