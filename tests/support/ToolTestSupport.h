#pragma once
// The ground of every tool test: the tools' family on a temporary data
// folder, scripted messages, and the hand-back recorded instead of done.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

namespace kx::test {

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSysCm();
        SysCm::family = ProgramFamily::Tools;
        SysCm::strDataFolder = appData.tools();
        QDir().mkpath(appData.tools());
        previousHandOver = launch::setHandOver(
            [this](const QString& id, launch::AfterStart after) { handedTo << std::make_pair(id, after); });
    }
    void TearDown() override { launch::setHandOver(previousHandOver); }
    // The ids handed back to, in turn.
    QStringList handedIds() const {
        QStringList ids;
        for (const auto& h : handedTo)
            ids << h.first;
        return ids;
    }
    TempAppData appData;
    ui::ScriptedMessages messages;
    QList<std::pair<QString, launch::AfterStart>> handedTo;
    launch::HandOver previousHandOver;
};

// How many hard copies one click on a screen's printer picture makes: each
// preview that opens prints into a PDF file, as the hard-copy tests print.
inline int hardCopiesOfOneClick(QWidget* picture) {
    QTemporaryDir dir;
    hardcopy::setPrintToFile(dir.filePath(QStringLiteral("hardcopy.pdf")));
    int previews = 0;
    QTimer printer;
    QObject::connect(&printer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<FRM_HDCOPY*>(w); preview && preview->isVisible()) {
                ++previews;
                preview->cmdPrint->click();
            }
    });
    printer.start(10);
    QTest::mouseClick(picture, Qt::LeftButton);
    QTest::qWait(200);  // a second wiring would open its preview now at the latest
    printer.stop();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("hardcopy.pdf"))));
    hardcopy::setPrintToFile({});
    return previews;
}

// The two answers of the password dialog that leave a book unopened, what
// the user is told of each as it happens (キャンセル nothing, a wrong
// password so), and the reason a list of books not processed gives.
struct PasswordFailure {
    std::optional<QString> answer;
    QStringList messages;
    QString reason;
};
inline std::vector<PasswordFailure> passwordFailures() {
    return {{std::nullopt, {}, QStringLiteral("パスワードがキャンセルされました。")},
            {QStringLiteral("nein"),
             {QStringLiteral("パスワードが正しくありません。")},
             QStringLiteral("パスワードが正しくありません。")}};
}

}  // namespace kx::test
