// XASLIST's screen, record XASLIST.PRM and check, without the engine.

#include "support/ToolTestSupport.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/ui/KeyScript.h"
#include "tools/frame/ToolRecord.h"
#include "tools/xaslist/FRM_XASLIST1.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace kx;
using namespace kx::xaslist;

namespace {

// Fixture for the XASLIST tests; it adds a TempHome whose documents() folder the check test writes
// a book into.
class Xaslist : public test::ToolTest {
protected:
    // The file name is appended to appData.tools() as it is, with no separator added here.
    QString recordPath() const { return appData.tools() + QStringLiteral("XASLIST.PRM"); }
    test::TempHome home;
};

TEST_F(Xaslist, TheScreenHasANameBoxAndNoList) {
    FRM_XASLIST1 screen;
    tools::SP_Screen_Start(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("(XASLIST1) "));
    EXPECT_EQ(screen.Label1->text(), QStringLiteral("指定したブックにシート名一覧のシートを追加します。"));
    EXPECT_EQ(screen.Frame1->title(), QStringLiteral("Excelブック名"));
    EXPECT_EQ(screen.txtOtFname->parentWidget(), screen.Frame1);
    EXPECT_EQ(screen.cmdF9->parentWidget(), screen.Frame1);
    EXPECT_LT(screen.Label1->y(), screen.Frame1->y());
    EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("List1")));
    // F6 does nothing.
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F6")));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(handedTo.isEmpty());
}

TEST_F(Xaslist, TheRecordHoldsThePathAsTypedWithItsByteCount) {
    // The record starts filled with 0x5A so that the bytes after the path can be seen to survive a
    // save unchanged.
    QByteArray fixture(tools::kToolRecordLength, '\x5A');
    const QByteArray path = *codec::cp932::encode(QStringLiteral(" /d/帳簿.xls "));
    // Byte 0 holds the CP932 byte count and byte 1 is zero. For " /d/帳簿.xls " that is 1+3+4+4+1 =
    // 13, because each kanji takes two bytes.
    fixture[0] = char(path.size());
    fixture[1] = 0;
    fixture.replace(2, path.size(), path);
    test::writeBytes(recordPath(), fixture);
    FRM_XASLIST1 screen;
    tools::SP_Screen_Start(&screen);
    // The box shows the stored path without its surrounding spaces, and fileFolder() gives the
    // part up to and including the last slash.
    EXPECT_EQ(screen.txtOtFname->text(), QStringLiteral("/d/帳簿.xls"));
    EXPECT_EQ(screen.fileFolder(), QStringLiteral("/d/"));

    screen.txtOtFname->setText(QStringLiteral("  /e/x.xls"));
    screen.SP_Prm_Save();
    const QByteArray saved = test::readBytes(recordPath());
    ASSERT_EQ(saved.size(), tools::kToolRecordLength);
    // "  /e/x.xls" is 10 bytes, so the header is 0x0A 0x00, and the leading spaces are stored as
    // typed.
    EXPECT_EQ(saved.left(2), QByteArray("\x0A\x00", 2));
    EXPECT_EQ(saved.mid(2, 10), QByteArray("  /e/x.xls"));
    // What follows the path is kept as read.
    EXPECT_EQ(saved.mid(12), fixture.mid(12));

    // A path CP932 cannot hold is stored empty, never with "?".
    screen.txtOtFname->setText(QStringLiteral("/e/\U0001F600.xls"));
    screen.SP_Prm_Save();
    // The emoji has no CP932 form, so the stored length drops to 0.
    EXPECT_EQ(test::readBytes(recordPath()).left(2), QByteArray("\x00\x00", 2));
}

TEST_F(Xaslist, TheCheckCompletesABareNameBeforeItLooksForTheFile) {
    QDir().mkpath(home.documents());
    test::writeBytes(home.documents() + QStringLiteral("/帳簿.xls"), "book");
    const QString noFile = QStringLiteral("そのファイルは存在しません。");
    // A bare name gets home.documents() and "/" put in front before the existence check. "帳簿.csv"
    // draws the XLS message, not the missing-file one, even though no such file exists. A blank
    // entry stays as typed.
    const struct {
        QString typed;
        QString message;  // empty: passes
        QString after;    // the box afterwards
    } cases[] = {
        {QStringLiteral("  "), noFile, QStringLiteral("  ")},
        {QStringLiteral("帳簿.xls"), QString(), home.documents() + QStringLiteral("/帳簿.xls")},
        {QStringLiteral("無い.xls"), noFile, home.documents() + QStringLiteral("/無い.xls")},
        {appData.root() + QStringLiteral("/無い.xls"), noFile, appData.root() + QStringLiteral("/無い.xls")},
        {QStringLiteral("帳簿.csv"), QStringLiteral("エクセルファイル(XLS)以外は扱えません。"),
         home.documents() + QStringLiteral("/帳簿.csv")},
    };
    // Each case gets a fresh screen, and messages is cleared so that only that case's message is
    // compared.
    for (const auto& c : cases) {
        FRM_XASLIST1 screen;
        tools::SP_Screen_Start(&screen);
        screen.txtOtFname->setText(c.typed);
        messages.clear();
        // SP_Input_Check reports its result as the string "OK" or "NG".
        EXPECT_EQ(screen.SP_Input_Check(), c.message.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NG"))
            << c.typed.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.typed.toStdString();
        EXPECT_EQ(screen.txtOtFname->text(), c.after);
        if (!c.message.isEmpty()) {
            // A failed check puts the focus back on the name box.
            EXPECT_EQ(QApplication::focusWidget(), screen.txtOtFname);
        }
    }
}

}  // namespace
