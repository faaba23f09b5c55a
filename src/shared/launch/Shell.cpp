/*
 * Starts a suite program by id, or an executable absolute path for SuiteIdOrAbsolutePath, through
 * the launcher. The three SP_Shell_ calls differ only in what each outcome makes them do.
 * startAndWait lets events run before and after a start and shows the error-53 message for
 * NotFound. handOver calls a replaceable function, realHandOver unless a test set another.
 */
#include "shared/launch/Shell.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Launcher.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/Form.h"

#include <QCoreApplication>

namespace kx {
namespace {

enum class Outcome { Started, NotFound, Failed };

Outcome startProgram(const QString& command, ShellTarget target) {
    const QString id = SP_Trim(command);
    if (id.isEmpty()) return Outcome::Failed;
    QString path;
    // Any other id goes to suiteProgramPath, which answers empty for ids outside the suite, so
    // those count as NotFound.
    if (target == ShellTarget::SuiteIdOrAbsolutePath && id.startsWith(QChar('/'))) {
        if (launch::isExecutableFile(id)) path = id;
    } else {
        path = launch::suiteProgramPath(id);
    }
    if (path.isEmpty()) return Outcome::NotFound;
    // No arguments and no working folder are given.
    return launch::launcher().start(path, {}, QString()) ? Outcome::Started : Outcome::Failed;
}

Outcome startAndWait(const QString& command, ShellTarget target) {
    ui::letEventsRun(1);
    const Outcome o = startProgram(command, target);
    if (o == Outcome::Started) ui::letEventsRun(4);
    if (o == Outcome::NotFound)
        ui::showMessage(QStringLiteral("ｴﾗｰ53:") + command + QStringLiteral("がありません"), ui::Buttons::Ok);
    return o;
}

}  // namespace

void SP_Shell_End(const QString& command, ShellTarget target) {
    // Started and NotFound (after its message) end the program; only Failed returns.
    if (startAndWait(command, target) != Outcome::Failed) app::endProgram(0);
}

bool SP_Shell_Keep(const QString& command, ShellTarget target) {
    const Outcome o = startAndWait(command, target);
    if (o == Outcome::NotFound) app::endProgram(0);
    return o == Outcome::Started;
}

bool SP_Shell_KeepAlways(const QString& command, ShellTarget target) {
    return startAndWait(command, target) == Outcome::Started;
}

namespace launch {
namespace {

void realHandOver(const QString& id, AfterStart after) {
    if (after == AfterStart::GoOn) {
        SP_Shell_Keep(id);
        return;
    }
    SP_Shell_End(id);
    // Nothing was started (an empty id): the program ends all the same.
    app::endProgram(0);
}

HandOver& currentHandOver() {
    static HandOver h = realHandOver;
    return h;
}

}  // namespace

void handOver(const QString& id, AfterStart after) { currentHandOver()(id, after); }

HandOver setHandOver(HandOver handOver) {
    HandOver previous = currentHandOver();
    // An empty function restores realHandOver; the previous one is returned so a test can put it
    // back.
    currentHandOver() = handOver ? std::move(handOver) : HandOver(realHandOver);
    return previous;
}

}  // namespace launch
}  // namespace kx
