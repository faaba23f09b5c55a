// XASPRNT's screen and record XASPRNT.PRM.

#include "support/ToolTestSupport.h"

#include "tools/frame/ToolRecord.h"
#include "tools/xasprnt/FRM_XASPRNT1.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace kx;
using namespace kx::xasprnt;

namespace {

class Xasprnt : public test::ToolTest {
protected:
    QString recordPath() const { return appData.tools() + QStringLiteral("XASPRNT.PRM"); }
};

TEST_F(Xasprnt, TheScreenAsItIsDescribed) {
    FRM_XASPRNT1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASPRNT1) "));
    EXPECT_EQ(screen.Label3->parentWidget(), screen.Frame2);
    EXPECT_EQ(
        screen.Label1->text(),
        QStringLiteral("ブックを修正することはありません。ヘッダ又はフッタを付加して印刷するだけです。"));
    EXPECT_EQ(screen.optHF_2->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.optHF_3->text(), QStringLiteral("オプションなし"));
    // Without a record, option 3 starts checked.
    EXPECT_TRUE(screen.optHF_3->isChecked());  // no record yet
    EXPECT_EQ(screen.List1->parentWidget(), screen.Frame3);
}

TEST_F(Xasprnt, TheOptionByteSelectsAnOption) {
    // A byte of '1' to '3' at position 0 selects the matching option; any other byte, here 'x' or
    // zero, falls back to optHF_3.
    const struct {
        char byte;
        const char* selected;
    } cases[] = {{'1', "optHF_1"}, {'2', "optHF_2"}, {'3', "optHF_3"}, {'x', "optHF_3"}, {'\0', "optHF_3"}};
    for (const auto& c : cases) {
        // The rest of the record is spaces, so only byte 0 varies between cases.
        QByteArray rec(tools::kToolRecordLength, ' ');
        rec[0] = c.byte;
        test::writeBytes(recordPath(), rec);
        FRM_XASPRNT1 screen;
        tools::SP_Screen_Start(&screen);
        QString selected;
        for (QRadioButton* o : {screen.optHF_1, screen.optHF_2, screen.optHF_3})
            if (o->isChecked()) selected = o->objectName();
        EXPECT_EQ(selected.toStdString(), c.selected) << int(c.byte);
    }
}

TEST_F(Xasprnt, TheRecordKeepsItsPlacesAndTheBytesNoFieldCovers) {
    QByteArray fixture(tools::kToolRecordLength, '\0');
    // Each byte is set to its index mod 251, so neighbouring slots differ and a moved or rewritten
    // byte would not match.
    for (int i = 0; i < fixture.size(); ++i)
        fixture[i] = char(i % 251);
    test::writeBytes(recordPath(), fixture);
    {
        FRM_XASPRNT1 screen;
        tools::SP_Screen_Start(&screen);
        // The books are given out of order and saved in case-insensitive order, "/d/a.xls" before
        // "/d/B.xls".
        screen.setBooks({QStringLiteral("/d/B.xls"), QStringLiteral("/d/a.xls")});
        screen.optHF_2->setChecked(true);
        screen.SP_Tool_Exit();
    }
    const QByteArray saved = test::readBytes(recordPath());
    ASSERT_EQ(saved.size(), tools::kToolRecordLength);
    // Byte 0 holds the option, '2'. Slots of 255 bytes follow at 1, 256 and 511, each padded with
    // spaces, and an unused slot is blank.
    EXPECT_EQ(saved.at(0), '2');
    EXPECT_EQ(saved.mid(1, 255), QByteArray("/d/a.xls").leftJustified(255, ' '));
    EXPECT_EQ(saved.mid(256, 255), QByteArray("/d/B.xls").leftJustified(255, ' '));
    EXPECT_EQ(saved.mid(511, 255), QByteArray(255, ' '));
    // The filler and the unread tail, as the file had them.
    EXPECT_EQ(saved.mid(16321), fixture.mid(16321));
    EXPECT_EQ(saved.right(254), fixture.right(254));
    // Read back: the list, the option and where F6 opens.
    FRM_XASPRNT1 again;
    tools::SP_Screen_Start(&again);
    EXPECT_EQ(again.books().lines(), (QStringList{"/d/a.xls", "/d/B.xls"}));
    EXPECT_TRUE(again.optHF_2->isChecked());
    EXPECT_EQ(again.booksFolder(), QStringLiteral("/d/"));
}

TEST_F(Xasprnt, ARecordThatCannotBeWrittenIsToldAndTheHandBackGoesOn) {
    // The superuser may write into any folder, so a folder standing in the
    // record's place is what cannot be written then; others also get a
    // folder of their own that is read-only.
    const QString standIn = recordPath() + QStringLiteral("/inside");
    QDir().mkpath(standIn);
    test::writeBytes(standIn + QStringLiteral("/old"), "old bytes");
    const QString readOnly = appData.root() + QStringLiteral("/readonly/");
    QStringList targets{recordPath()};
    // The read-only folder is added only for a non-root user, because root could write into it
    // anyway.
    if (::geteuid() != 0) {
        QDir().mkpath(readOnly);
        test::writeBytes(readOnly + QStringLiteral("XASPRNT.PRM"), QByteArray(tools::kToolRecordLength, '3'));
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        targets << readOnly + QStringLiteral("XASPRNT.PRM");
    }
    for (const QString& target : targets) {
        // The save goes under SysCm::strDataFolder, as the message naming target shows, so each
        // target's folder is set there first.
        SysCm::strDataFolder = QFileInfo(target).absolutePath() + QLatin1Char('/');
        const QByteArray before = test::readBytes(target);
        messages.clear();
        handedTo.clear();
        FRM_XASPRNT1 screen;
        tools::SP_Screen_Start(&screen);
        screen.setBooks({QStringLiteral("/d/a.xls")});
        screen.SP_Tool_Exit();
        // A failed save is reported with its path, the hand-back still happens once, and the
        // target's bytes are unchanged.
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("下記ファイルに画面の内容を保存できませんでした。\r") + target});
        EXPECT_EQ(handedTo.size(), 1);
        EXPECT_EQ(test::readBytes(target), before);
    }
    // The file already inside the folder at the record's path is not touched.
    EXPECT_EQ(test::readBytes(standIn + QStringLiteral("/old")), QByteArray("old bytes"));
    // Gives the owner write permission again, which removing the folder's contents requires.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
