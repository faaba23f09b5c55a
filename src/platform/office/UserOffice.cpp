#include "platform/office/UserOffice.h"

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/UnoUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <cstdlib>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr int kReachMs = 5000;

// The profile argument of a running office, or empty for the default profile.
QString profileArgument(const QString& cmdline) {
    static const QRegularExpression re(QStringLiteral("(-env:UserInstallation=\\S+)"));
    const auto m = re.match(cmdline);
    return m.hasMatch() ? m.captured(1) : QString();
}

// An office started on a profile that is in use hands its arguments to the
// office that holds the profile; that is how a pipe is opened into it.
Reference<frame::XDesktop2> reach(const EngineProcess& target) {
    const QString pipe = QStringLiteral("kxq") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                     QStringLiteral("--norestore"), QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)};
    const QString profile = profileArgument(target.cmdline);
    if (!profile.isEmpty()) args.prepend(profile);
    QProcess launcher;
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    launcher.start(Session::engineProgram(), args);
    if (!launcher.waitForStarted(5000)) return {};
    launcher.waitForFinished(kReachMs);

    Reference<uno::XComponentContext> local = localContext();
    Reference<bridge::XUnoUrlResolver> resolver(
        local->getServiceManager()->createInstanceWithContext(
            rtl::OUString::createFromAscii("com.sun.star.bridge.UnoUrlResolver"), local),
        UNO_QUERY_THROW);
    const rtl::OUString url = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kReachMs) {
        try {
            Reference<uno::XComponentContext> ctx(resolver->resolve(url), UNO_QUERY_THROW);
            return frame::Desktop::create(ctx);
        } catch (const uno::Exception&) {
            QThread::msleep(50);
        }
    }
    if (launcher.state() != QProcess::NotRunning) launcher.kill();
    return {};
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
            Reference<frame::XDesktop2> desktop = reach(p);
            if (!desktop.is()) return UserOfficeClose::Refused;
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
        }
    } catch (...) {
        // A vanished office is not an error: the next look finds it gone.
        return engineGone() ? UserOfficeClose::Asked : UserOfficeClose::Refused;
    }
    return UserOfficeClose::Asked;
}

}  // namespace kx::office
