#pragma once
// The start screen on a temporary data folder, home and program folder of
// stubs: shown in-process, or run in a death test's child as the program
// runs it, with its messages logged.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"
#include "support/stubs/StubPrograms.h"

#include "launcher/rkagate/FRM_PASSWORD.h"
#include "launcher/rkagate/FRM_RKAGATE1.h"
#include "launcher/rkagate/RKAGATE_Main.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kx::test {

class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QSettings fixes its folders at first use; each test has a home of its own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.home() + QStringLiteral("/.config"));
        launch::setSuiteProgramFolder(programs.path());
        resetSysCm();
    }
    void TearDown() override {
        delete rkagate::gateForm();
        rkagate::unloadPasswordDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launch::setSuiteProgramFolder(QString());
    }
    void installStubs(const QStringList& ids) {
        for (const QString& id : ids)
            ASSERT_FALSE(installStub(programs.path(), id).isEmpty()) << id.toStdString();
    }
    static void setSetting(const QString& key, const QString& value) {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kxmarn"))
            .setValue(key, value);
    }
    // In a death test's child: the start screen as its program starts it,
    // then the keys; the program must have ended by then.
    [[noreturn]] static void runGate(const QString& keys,
                                     const std::function<void(rkagate::FRM_RKAGATE1*)>& shown = {}) {
        const QString log = qEnvironmentVariable("APPDATA") + QStringLiteral("/messages.log");
        QFile::remove(log);
        ui::setMessageHandler([log](const ui::Message& m) {
            QFile f(log);
            if (f.open(QIODevice::Append)) f.write(m.text.toUtf8() + '\n');
            return ui::Answer::Ok;
        });
        rkagate::FRM_RKAGATE1* form = rkagate::startGate();
        if (shown) shown(form);
        ui::playKeys(keys);
        std::fputs("THE START SCREEN DID NOT END", stderr);
        std::exit(3);
    }
    // The messages the start screen of a death test showed.
    QStringList messages() const {
        return QString::fromUtf8(readBytes(appData.root() + QStringLiteral("/messages.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir programs;
    TempAppData appData;
    TempHome home;
};

}  // namespace kx::test
