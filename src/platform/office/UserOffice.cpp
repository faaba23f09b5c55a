#include "platform/office/UserOffice.h"

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/UnoUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <cstdlib>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// A second start on the office's profile hands its arguments over and ends;
// on a busy machine that alone takes seconds.
constexpr int kHandOverMs = 20000;
constexpr int kReachMs = 20000;
constexpr int kGoneMs = 10000;

// The profile argument of a running office, or empty for the default profile.
QString profileArgument(const QString& cmdline) {
    static const QRegularExpression re(QStringLiteral("(-env:UserInstallation=\\S+)"));
    const auto m = re.match(cmdline);
    return m.hasMatch() ? m.captured(1) : QString();
}

// An office started on a profile that is in use hands its arguments to the
// office that holds the profile; that is how a pipe is opened into it.
OfficeDesktop reach(const EngineProcess& target) {
    const QString pipe = QStringLiteral("kxq") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                     QStringLiteral("--norestore"), QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)};
    const QString profile = profileArgument(target.cmdline);
    if (!profile.isEmpty()) args.prepend(profile);
    QProcess launcher;
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    // Our own UNO set-up variable would make the office look for a different
    // running instance than the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("URE_BOOTSTRAP"));
    launcher.setProcessEnvironment(env);
    launcher.setStandardInputFile(QProcess::nullDevice());
    launcher.start(Session::engineProgram(), args);
    if (!launcher.waitForStarted(5000)) return {};
    launcher.waitForFinished(kHandOverMs);
    if (launcher.state() != QProcess::NotRunning) {
        // It did not find the running office and is starting one of its own.
        launcher.kill();
        launcher.waitForFinished(kGoneMs);
        return {};
    }

    OfficeDesktop office;
    office.link = connectToPipe(pipe, kReachMs, [] { return true; });
    if (office.link.isConnected()) {
        office.desktop = frame::Desktop::create(office.link.context());
        return office;
    }
    if (launcher.state() != QProcess::NotRunning) launcher.kill();
    return {};
}

bool stillThere(qint64 pid) {
    for (const EngineProcess& p : engineProcesses())
        if (p.pid == pid) return true;
    return false;
}

// An office told to end takes a moment to go.
bool waitUntilGone(qint64 pid) {
    QElapsedTimer t;
    t.start();
    while (stillThere(pid)) {
        if (t.elapsed() > kGoneMs) return false;
        QThread::msleep(50);
    }
    return true;
}

}  // namespace

UserOfficeClose closeUserOffice() {
    QList<EngineProcess> users;
    for (const EngineProcess& p : engineProcesses())
        if (!p.ours) users << p;
    if (users.isEmpty()) return UserOfficeClose::NotRunning;
    if (Session::engineProgram().isEmpty()) return UserOfficeClose::Refused;
    try {
        for (const EngineProcess& p : users) {
            OfficeDesktop office = reach(p);
            Reference<frame::XDesktop2>& desktop = office.desktop;
            if (!desktop.is()) {
                // One that ended meanwhile needs no closing.
                if (!stillThere(p.pid)) continue;
                return UserOfficeClose::Refused;
            }
            // Look at every document before closing any: all or nothing.
            std::vector<Reference<util::XCloseable>> docs;
            auto e = desktop->getComponents()->createEnumeration();
            while (e->hasMoreElements()) {
                Reference<util::XModifiable> m(e->nextElement(), UNO_QUERY);
                if (!m.is() || m->isModified()) return UserOfficeClose::Refused;
                docs.emplace_back(m, UNO_QUERY);
            }
            for (const auto& d : docs)
                if (d.is()) d->close(true);
            if (!desktop->terminate()) return UserOfficeClose::Refused;
            desktop.clear();
            waitUntilGone(p.pid);
        }
    } catch (...) {
        // A vanished office is not an error: the next look finds it gone.
        return engineGone() ? UserOfficeClose::Asked : UserOfficeClose::Refused;
    }
    return UserOfficeClose::Asked;
}

}  // namespace kx::office
