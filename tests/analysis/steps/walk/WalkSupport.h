#pragma once
// What both ways of walking the whole wizard share: the walks themselves (the
// windows in the order they must come, with the keys each gets), the program
// folder and data folder the menu would leave, and the checks of the end.

#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace kx::test {

// A window of a walk, found by its caption, and the keys it gets, written as
// items of the key script ("Tab*2 Space", "F12").
struct WalkWindow {
    const char* caption;
    const char* keys;
};

// From the sample trial to the report and back to the menu, with detours back
// that must change nothing.
extern const std::vector<WalkWindow> kRfmWalk;     // kind "2"
extern const std::vector<WalkWindow> kDecileWalk;  // kind "1"

// The program id a caption belongs to: "(RKARFMSA) " is RKARFMS's.
QString programOf(const WalkWindow& window);

// The key script of a walk: one line per program start, the windows of one
// program that come one after another being one start.
QStringList keyScriptLines(const std::vector<WalkWindow>& walk);

class Walk : public ::testing::Test {
protected:
    void SetUp() override;
    // The data folder as the menu leaves it when it starts the wizard.
    void prepareAsTheMenu(const QString& kind);
    // The environment of the walk's programs, without the platform and keys.
    QProcessEnvironment environment() const;
    // Starts the format step, which begins the walk.
    void startTheWalk(QProcess& first, const QProcessEnvironment& e);
    // Waits for the walk's programs to be gone once the menu's stub has started.
    void awaitTheEnd(QProcess& first);
    // The names of the walk's programs running now.
    static QStringList runningPrograms();
    QString log() const { return appData.root() + QStringLiteral("/messages.log"); }
    QString messages() const { return QString::fromUtf8(readBytes(log())); }

    // Whom the walk started, where it left its record, and what it left behind.
    void expectTheEnd(const char* sampleFile);
    // The sheets and cells of the RFM report against the sample parameter file.
    void expectTheRfmReport();
    // Sheet names and cells of the report, read by an independent reader.
    QJsonObject readReport(const QStringList& cells);
    static QStringList sheets(const QJsonObject& report);

    QTemporaryDir programs;
    QTemporaryDir stubs;
    TempAppData appData;
    TempHome home;
    QString spreadsheet;
};

}  // namespace kx::test
