// The whole wizard with the real programs, from the format to the report and
// back to the menu, driven offscreen by one key script with a line for every
// program start, with detours back that must change nothing.

#include "analysis/steps/walk/WalkSupport.h"

#include "support/stubs/StubPrograms.h"

#include <QDeadlineTimer>
#include <QThread>

namespace kx::test {
namespace {

class OffscreenWalk : public Walk {
protected:
    QString script() const { return appData.root() + QStringLiteral("/keys.txt"); }
    int linesLeft() const {
        return static_cast<int>(
            QString::fromUtf8(readBytes(script())).split(QChar('\n'), Qt::SkipEmptyParts).size());
    }
    // Starts the format step with the walk's key script and waits for the
    // menu's stub, as long as the programs keep taking their lines.
    void walk(const std::vector<WalkWindow>& windows) {
        writeBytes(script(), (keyScriptLines(windows).join(QChar('\n')) + QChar('\n')).toUtf8());
        QProcessEnvironment e = environment();
        e.insert(QStringLiteral("KX_KEY_SCRIPT"), script());
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        startTheWalk(first, e);

        int left = linesLeft();
        QDeadlineTimer deadline(60000);
        while (!startedPrograms(appData.analysis(), 1, 0).contains(QStringLiteral("RKAMENU"))) {
            const int now = linesLeft();
            if (now != left) {
                left = now;
                deadline.setRemainingTime(60000);
            }
            ASSERT_FALSE(deadline.hasExpired())
                << "no program took its line within 60 s; " << left << " lines left\nmessages:\n"
                << messages().toStdString();
            QThread::msleep(50);
        }
        awaitTheEnd(first);
        EXPECT_EQ(readBytes(script()), QByteArray()) << "lines no program took";
    }
};

TEST_F(OffscreenWalk, RfmFromTheSampleTrialToTheReportAndBackToTheMenu) {
    prepareAsTheMenu(QStringLiteral("2"));
    walk(kRfmWalk);
    expectTheEnd("サンプルパラメータ2.EXL");
    expectTheRfmReport();
}

TEST_F(OffscreenWalk, DecileFromTheSampleTrialToTheReportAndBackToTheMenu) {
    prepareAsTheMenu(QStringLiteral("1"));
    walk(kDecileWalk);
    expectTheEnd("サンプルパラメータ1.EXL");
    EXPECT_EQ(sheets(readReport({})),
              (QStringList{QStringLiteral("デシル値"), QStringLiteral("デシル顧客一覧")}));
}

}  // namespace
}  // namespace kx::test
