/*
 * Tests MODORI.DAT, the table that records which program started which, so that a started program
 * can find its caller. As the tests lay it out, the table is a row of 3-byte slot states, YUK for
 * in use and blank for free, from byte 0. These are followed by 8-byte caller ids from byte 768
 * and 8-byte started ids from byte 2816, one of each per slot. SP_Modori_Set registers a caller
 * for a started id, SP_Modori_Get looks the caller up, SP_Modori_Clear blanks the table and
 * SP_Modori_SetXas writes the same table into the tools folder.
 */
#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"
#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kx;
using kx::test::readBytes;

namespace {

class ReturnTableTest : public ::testing::Test {
protected:
    // strDataFolder and strXasFolder choose where the table is read and written, so they are set
    // after the reset.
    void SetUp() override {
        test::resetSysCm();
        QDir().mkpath(appData.analysis());
        QDir().mkpath(appData.tools());
        SysCm::strDataFolder = appData.analysis();
        SysCm::strXasFolder = appData.tools();
    }
    void TearDown() override { test::resetSysCm(); }

    QString get(const QString& id) {
        // Starting from a non-empty value shows that SP_Modori_Get always writes its answer, empty
        // when nothing is found.
        QString r = QStringLiteral("unchanged");
        SP_Modori_Get(id, r);
        return r;
    }
    QString table() const { return appData.analysis() + "MODORI.DAT"; }

    test::TempAppData appData;
};

TEST_F(ReturnTableTest, RegisteringInANewTableGivesTheExactLayout) {
    ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    // The new table must equal a prepared fixture byte for byte.
    EXPECT_EQ(readBytes(table()),
              readBytes(QStringLiteral(SUITE_TEST_DATA_DIR "/modori_menu_started_rkadfmt.DAT")));
    EXPECT_EQ(get("RKADFMT"), "RKAMENU");
    EXPECT_EQ(get("RKAMENU"), "");
    // SP_Modori_Set touches only the analysis folder.
    EXPECT_FALSE(QFile::exists(appData.tools() + "MODORI.DAT"));

    ASSERT_TRUE(SP_Modori_SetXas(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    EXPECT_EQ(readBytes(appData.tools() + "MODORI.DAT"), readBytes(table()));
}

TEST_F(ReturnTableTest, ClearingFreesEverySlotAndTheNextRegistrationTakesSlotOne) {
    SP_Modori_Set(QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU"));
    SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("XASMRGE"));
    ASSERT_TRUE(SP_Modori_Clear());
    // Clearing leaves the whole table blank.
    EXPECT_EQ(readBytes(table()), QByteArray(startup::modori::kLength, ' '));
    EXPECT_EQ(get("RKAMENU"), "");
    EXPECT_EQ(get("XASMRGE"), "");

    SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("XASLIST"));
    const QByteArray t = readBytes(table());
    // The first registration after a clear goes into slot one, whose started id is at 2816.
    EXPECT_EQ(t.mid(0, 3), "YUK");
    EXPECT_EQ(t.mid(2816, 8), "XASLIST ");
}

TEST_F(ReturnTableTest, StartedIdKeepsItsSlotAndGetsTheNewCaller) {
    SP_Modori_Set(QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU"));
    SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("XASMRGE"));
    // XASMRGE already has slot two, so registering it again from RKADFMT replaces that slot's
    // caller at 768 + 8 and takes no third slot.
    SP_Modori_Set(QStringLiteral("RKADFMT"), QStringLiteral("XASMRGE"));
    const QByteArray t = readBytes(table());
    EXPECT_EQ(t.mid(0, 9), "YUKYUK   ");
    EXPECT_EQ(t.mid(768 + 8, 8), "RKADFMT ");
    EXPECT_EQ(get("XASMRGE"), "RKADFMT");
    EXPECT_EQ(get("RKAMENU"), "RKAGATE");
}

TEST_F(ReturnTableTest, IdsAreKeptAsEightCharacters) {
    // Ids longer than 8 characters are cut to 8 and shorter ones are padded with blanks. A lookup
    // cuts its id the same way, so LONGPROGXYZ finds LONGPROG, but it matches case exactly.
    SP_Modori_Set(QStringLiteral("CALLER123"), QStringLiteral("LONGPROGRAM"));
    const QByteArray t = readBytes(table());
    EXPECT_EQ(t.mid(768, 8), "CALLER12");
    EXPECT_EQ(t.mid(2816, 8), "LONGPROG");
    EXPECT_EQ(get("LONGPROGXYZ"), "CALLER12");
    EXPECT_EQ(get("LONGPROG"), "CALLER12");
    EXPECT_EQ(get("longprog"), "");  // exact, case-sensitive
}

TEST_F(ReturnTableTest, SlotFreedByHandIsReusedForItsOwnIdFirst) {
    SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("XASMRGE"));
    SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("XASLIST"));
    QByteArray t = readBytes(table());
    t.replace(3, 3, "   ");  // slot 2 freed by hand, still naming XASLIST
    t.replace(0, 3, "   ");  // slot 1 too
    test::writeBytes(table(), t);

    // XASLIST still names slot two in its started-id field, so it gets that slot back ahead of the
    // free slot one.
    SP_Modori_Set(QStringLiteral("RKAGATE"), QStringLiteral("XASLIST"));
    t = readBytes(table());
    EXPECT_EQ(t.mid(0, 6), "   YUK");
    EXPECT_EQ(t.mid(768 + 8, 8), "RKAGATE ");
    EXPECT_EQ(get("XASMRGE"), "RKAMENU");  // the state of a slot is not looked at
}

TEST_F(ReturnTableTest, FullTableIsLeftAsItWas) {
    // Registering P0 upward fills every slot. A new id then fails and the file stays as it was,
    // while an id already in the table, P255, can still take a new caller.
    for (int i = 0; i < startup::modori::kSlots; ++i)
        ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("P%1").arg(i)));
    const QByteArray full = readBytes(table());
    EXPECT_FALSE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("ONEMORE")));
    EXPECT_EQ(readBytes(table()), full);
    EXPECT_TRUE(SP_Modori_Set(QStringLiteral("RKAGATE"),
                              QStringLiteral("P255")));  // an existing id still re-registers
}

TEST_F(ReturnTableTest, OddTablesGiveEmptyAnswers) {
    EXPECT_EQ(get("RKADFMT"), "");  // no table at all
    // A lookup with no table does not create one.
    EXPECT_FALSE(QFile::exists(table()));

    // YUKXX marks slot one in use with blank ids. The XX of slot two is not YUK, so that slot
    // counts as free and the next registration takes it.
    test::writeBytes(table(), QByteArray("YUKXX"));  // short table: the rest reads as free
    EXPECT_EQ(get("RKADFMT"), "");
    ASSERT_TRUE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    EXPECT_EQ(readBytes(table()).mid(0, 6), "YUKYUK");
    EXPECT_EQ(get("RKADFMT"), "RKAMENU");

    QFile::remove(table());
    // A folder where the table should be gives an empty lookup and a failed registration.
    QDir().mkpath(table());  // a folder where the table should be
    EXPECT_EQ(get("RKADFMT"), "");
    EXPECT_FALSE(SP_Modori_Set(QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
}

}  // namespace
