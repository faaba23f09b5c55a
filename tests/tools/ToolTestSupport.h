#pragma once
// The ground of every tool test: the tools' family on a temporary data
// folder, scripted messages, and the hand-back recorded instead of done.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include "platform/ui/MessageBox.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QList>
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

// The two answers of the password dialog that leave a book unopened, and
// what the user is told of each: キャンセル nothing, a wrong password so.
struct PasswordFailure {
    std::optional<QString> answer;
    QStringList messages;
};
inline std::vector<PasswordFailure> passwordFailures() {
    return {{std::nullopt, {}}, {QStringLiteral("nein"), {QStringLiteral("パスワードが正しくありません。")}}};
}

}  // namespace kx::test
