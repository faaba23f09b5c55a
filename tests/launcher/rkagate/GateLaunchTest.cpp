// The start screen's ways out, each in a death test's child as the program
// runs: to the menu, with the login or without, and "終了" with the program
// of the system record.

#include "launcher/rkagate/GateTestSupport.h"

#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"

#include <QFileDevice>
#include <QPushButton>

using namespace kx;

namespace {

using test::GateTest;

// Each key variant runs in a fresh child, with STARTED.LOG and MODORI.DAT removed first, so each
// round's table and start list are its own.
TEST_F(GateTest, MenuStartsTheMenuWithTheStartScreenAsItsCaller) {
    installStubs({QStringLiteral("RKAMENU")});
    // "メニューへ" is the next stop after the focused "終了"; Space and Enter press it alike.
    for (const char* keys : {"Tab Space", "Tab Return", "Tab Enter"}) {
        SCOPED_TRACE(keys);
        QFile::remove(appData.analysis() + QStringLiteral("STARTED.LOG"));
        QFile::remove(appData.analysis() + QStringLiteral("MODORI.DAT"));
        // The child runs the gate and must exit with 0; the files it writes are read afterwards by
        // the parent.
        EXPECT_EXIT(runGate(QString::fromLatin1(keys)), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(messages(), QStringList{});
        const QByteArray table = test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT"));
        // The return table is a fixed 4864-byte blank-filled file. Only slot 1's state, caller and
        // started program differ, with names padded to 8 characters.
        ASSERT_EQ(table.size(), 4864);
        // Slot 1, and nothing else: its state, its caller, the started program.
        QByteArray expected(4864, ' ');
        expected.replace(startup::modori::kStateOffset, 3, "YUK");
        expected.replace(startup::modori::kRetOffset, 8, "RKAGATE ");
        expected.replace(startup::modori::kRunOffset, 8, "RKAMENU ");
        EXPECT_EQ(table, expected);
        EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
    }
}

TEST_F(GateTest, WithoutTheMenuProgramItSaysSoAndEnds) {
    // No menu stub is installed here, so error 53 is logged and the gate still exits with 0.
    EXPECT_EXIT(runGate(QStringLiteral("Tab Space")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ｴﾗｰ53:RKAMENUがありません")});
}

TEST_F(GateTest, ARightLoginStartsTheMenu) {
    installStubs({QStringLiteral("RKAMENU")});
    // The id and password typed with extra blanks and other letter case (" ABC", "Secret ") must
    // still match this entry.
    test::writeBytes(programs.filePath(QStringLiteral("S1PASID.DAT")), "2,abc,secret,x\r\n");
    EXPECT_EXIT(runGate(QStringLiteral("@imgTori"),
                        [](rkagate::FRM_RKAGATE1*) {
                            new test::DialogAnswer(QStringLiteral(" ABC"), QStringLiteral("Secret "), true);
                        }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAMENU")});
}

// An empty exit program starts nothing, and a program-folder name or an absolute path to an
// executable is started. A relative path with a slash, a name with shell characters, and a file
// without execute permission are each reported as missing.
TEST_F(GateTest, LeavingStartsTheProgramOfTheSystemRecordOnlyWhenItIsOneToStart) {
    installStubs({QStringLiteral("XASLIST")});
    QTemporaryDir elsewhere;
    const QString outside = test::installStub(elsewhere.path(), QStringLiteral("outside"));
    const QString plain = elsewhere.filePath(QStringLiteral("plain"));
    test::writeBytes(plain, "#!/bin/sh\n");
    // Leaves the file without any execute permission.
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const struct {
        QString exitProg;
        QStringList started;
        QStringList messages;
    } cases[] = {
        {QString(), {}, {}},
        {QStringLiteral("XASLIST"), {QStringLiteral("XASLIST")}, {}},
        {outside, {QStringLiteral("outside")}, {}},
        {QStringLiteral("bin/x"), {}, {QStringLiteral("ｴﾗｰ53:bin/xがありません")}},
        {QStringLiteral("RKAMENU; true"), {}, {QStringLiteral("ｴﾗｰ53:RKAMENU; trueがありません")}},
        {plain, {}, {QStringLiteral("ｴﾗｰ53:") + plain + QStringLiteral("がありません")}},
    };
    const struct {
        const char* title;
        QString keys;
        bool closeFrame;
    } ways[] = {{"終了", QStringLiteral("Space"), false},
                {"Escape", QStringLiteral("Escape"), false},
                {"the frame's close", QString(), true}};
    // Every case is tried with each of the three ways out.
    for (const auto& c : cases)
        for (const auto& way : ways) {
            SCOPED_TRACE(c.exitProg.toStdString() + " / " + way.title);
            QFile::remove(appData.analysis() + QStringLiteral("STARTED.LOG"));
            const QString exitProg = c.exitProg;
            const bool closeFrame = way.closeFrame;
            EXPECT_EXIT(runGate(way.keys,
                                [exitProg, closeFrame](rkagate::FRM_RKAGATE1* form) {
                                    SysCm::strExitProg = exitProg;
                                    if (closeFrame) test::closeByFrame(form);
                                }),
                        ::testing::ExitedWithCode(0), "");
            EXPECT_EQ(messages(), c.messages);
            EXPECT_EQ(test::startedPrograms(appData.analysis(), c.started.size(),
                                            c.started.isEmpty() ? 300 : 15000),
                      c.started);
        }
}

}  // namespace
