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
#include "shared/controls/ImText.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kx::test {

// Closes the window as the window manager's close button does.
inline void closeByFrame(QWidget* window) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(window, &close);
}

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

// Answers the login dialog each time it shows: the ID and password typed,
// then the button; counts the times.
class DialogAnswer : public QObject {
public:
    DialogAnswer(QString id, QString password, bool run)
        : id_(std::move(id)), password_(std::move(password)), run_(run) {
        timer_.callOnTimeout([this] {
            rkagate::FRM_PASSWORD* d = rkagate::passwordDialog();
            if (!d || !d->isVisible() || d == seen_) return;
            seen_ = d;
            ++shown;
            d->txtID->setText(id_);
            d->txtPASWRD->setText(password_);
            (run_ ? d->cmdRUN : d->cmdCAN)->click();
        });
        timer_.start(10);
    }
    int shown = 0;

private:
    QString id_, password_;
    bool run_;
    QTimer timer_;
    QPointer<rkagate::FRM_PASSWORD> seen_;
};

}  // namespace kx::test
