// The RFM walk once more as a user's keyboard gives it: the programs on a
// virtual display (the binary runs under xvfb-run), each window found by its
// caption in the order the walk must bring them and typed into through X.

#include "analysis/steps/walk/WalkSupport.h"

#include "support/stubs/StubPrograms.h"

#include "shared/ui/KeyScript.h"

#include <QDeadlineTimer>
#include <QThread>

namespace kx::test {
namespace {

const QString kXdotool = QStringLiteral("/usr/bin/xdotool");

// The key-script items of a window as X key names.
QStringList xKeys(const WalkWindow& window) {
    QStringList keys;
    for (const QString& item : ui::keyScriptItems(QString::fromLatin1(window.keys))) {
        if (item == QStringLiteral("Space"))
            keys << QStringLiteral("space");
        else if (item == QStringLiteral("Backtab"))
            keys << QStringLiteral("shift+Tab");
        else if (item.startsWith(QChar('"')) || item.startsWith(QChar('@')))
            ADD_FAILURE() << "only keys are typed through X: " << item.toStdString();
        else
            keys << item;  // F12, Escape, Tab: the names X gives them
    }
    return keys;
}

// The caption as the whole of a pattern of xdotool's (a POSIX regular expression).
QString captionPattern(const WalkWindow& window) {
    QString pattern = QStringLiteral("^");
    for (const QChar c : QString::fromLatin1(window.caption)) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c)) pattern += QChar('\\');
        pattern += c;
    }
    return pattern + QChar('$');
}

class WalkByX : public Walk {
protected:
    // Runs xdotool: empty when it went through, else what went wrong.
    static QString xdotool(const QStringList& arguments, const char* late) {
        QProcess x;
        x.start(kXdotool, arguments);
        if (!x.waitForFinished(60000)) {
            x.kill();
            x.waitForFinished();
            return QString::fromLatin1(late);
        }
        if (x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0) return {};
        return QStringLiteral("xdotool failed: ") + QString::fromLocal8Bit(x.readAllStandardError());
    }
    void walk(const std::vector<WalkWindow>& windows) {
        QProcessEnvironment e = environment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess first;
        startTheWalk(first, e);
        QString program;
        for (const WalkWindow& window : windows) {
            SCOPED_TRACE(window.caption);
            // xdotool's search reads every window there is and gives up when
            // one goes while it reads it, as the windows of a program that
            // has handed over do when it ends: the window of the next program
            // is looked for once that program runs alone.
            if (programOf(window) != program) {
                program = programOf(window);
                QDeadlineTimer alone(60000);
                while (runningPrograms() != QStringList{program}) {
                    ASSERT_FALSE(alone.hasExpired())
                        << program.toStdString() << " did not come alone within 60 s: "
                        << runningPrograms().join(QChar(' ')).toStdString() << "\nmessages:\n"
                        << messages().toStdString();
                    QThread::msleep(20);
                }
            }
            // A program still making its windows may drop one of them (a
            // window the toolkit makes only to learn the display) while the
            // search reads it: the search ends with BadWindow. That tells only
            // that the window list changed; the window is looked for again
            // in the same 60 s.
            QString found;
            for (QDeadlineTimer within(60000);;) {
                found =
                    xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                             QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             captionPattern(window), QStringLiteral("windowfocus"), QStringLiteral("--sync")},
                            "the window did not come within 60 s");
                if (!found.contains(QLatin1String("BadWindow")) || within.hasExpired()) break;
            }
            ASSERT_TRUE(found.isEmpty()) << found.toStdString() << "\nmessages:\n"
                                         << messages().toStdString();
            // A separate call, naming no window: xdotool then types through
            // the server's own keyboard (XTEST). Told a window, it sends each
            // press and release the window does not hold the focus for at
            // that moment as a synthetic event instead; the release of a key
            // whose press moved the focus (F12 from one screen to the next)
            // never reaches the server's keyboard, the key stays down there,
            // and its next press is taken for a repeat and may be lost.
            const QString typed =
                xdotool(QStringList{QStringLiteral("key")} + xKeys(window), "the keys took over 60 s");
            ASSERT_TRUE(typed.isEmpty()) << typed.toStdString();
        }
        ASSERT_TRUE(startedPrograms(appData.analysis(), 2, 60000).contains(QStringLiteral("RKAMENU")))
            << "the menu was not started within 60 s\nmessages:\n"
            << messages().toStdString();
        awaitTheEnd(first);
    }
};

TEST_F(WalkByX, RfmTypedThroughX) {
    prepareAsTheMenu(QStringLiteral("2"));
    walk(kRfmWalk);
    expectTheEnd("サンプルパラメータ2.EXL");
    expectTheRfmReport();
}

}  // namespace
}  // namespace kx::test
