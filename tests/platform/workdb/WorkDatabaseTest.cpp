/*
 * Tests the key collation and the work database that relies on it. compareKeysUtf8 and foldKey are
 * checked against one table, so comparing keys and folding them must agree. Each database test
 * gets a fresh temporary folder from the fixture. The tests check that a unique index, an equality
 * seek and ORDER BY all follow the collation, and that create replaces an old file but fails on a
 * blocked path. They also check that lastError gives fixed messages for common failures and
 * SQLite's own text otherwise.
 */
#include "platform/workdb/KeyCollation.h"
#include "platform/workdb/WorkDatabase.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kx::workdb;

TEST(KeyCollation, FoldsAsciiCaseAndWidthOfLettersAndDigitsOnly) {
    struct Case {
        const char* a;
        const char* b;
        // Holds only the sign of the comparison: -1, 0 or 1.
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"ＡＢＣ", "abc", 0},
        {"ａｂｃ１２", "ABC12", 0},
        {"C001", "ｃ００１", 0},
        {"A-1", "A－1", -1},  // full-width hyphen-minus is not folded
        {"ｶﾅ", "カナ", 1},    // half-width kana stay distinct (U+FF76 > U+30AB)
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"Ｚ", "a", 1},
        {"", "", 0},
        {"田中", "田中", 0},
    };
    for (const auto& c : cases) {
        const int got = compareKeysUtf8(c.a, c.b);
        // Reduces any result to its sign, e.g. 7 gives 1 - 0 = 1, so the comparison may return any
        // magnitude.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
        // Two keys must fold to the same string exactly when they compare equal.
        EXPECT_EQ(foldKey(QString::fromUtf8(c.a)) == foldKey(QString::fromUtf8(c.b)), c.expected == 0) << c.a;
    }
}

class WorkDbTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("分析WORK.MDB")); }
};

TEST_F(WorkDbTest, UniqueIndexSeekAndOrderUseTheKeyCollation) {
    WorkDatabase db;
    ASSERT_TRUE(db.create(path())) << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (k TEXT COLLATE KX_KEY)")));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE UNIQUE INDEX i ON t (k)")));
    auto ins = db.prepare(QStringLiteral("INSERT INTO t (k) VALUES (?1)"));
    ASSERT_TRUE(ins);
    // No two of these fold alike, so all four inserts must succeed.
    for (const char* k : {"b", "A", "ｃ", "Ｄ"}) {
        ins->bind(1, QString::fromUtf8(k));
        EXPECT_TRUE(ins->run()) << k;
    }
    // ａ folds to a, which matches the stored A.
    ins->bind(1, QStringLiteral("ａ"));
    EXPECT_FALSE(ins->run()) << "the same key in another width must be refused";

    auto seek = db.prepare(QStringLiteral("SELECT k FROM t WHERE k = ?1"));
    // Equality goes through the collation, so B finds the stored b.
    seek->bind(1, QStringLiteral("B"));
    ASSERT_TRUE(seek->next());
    EXPECT_EQ(seek->text(0), QStringLiteral("b"));

    auto order = db.prepare(QStringLiteral("SELECT k FROM t ORDER BY k"));
    QStringList got;
    while (order->next())
        got << order->text(0);
    EXPECT_EQ(got, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("ｃ"),
                                QStringLiteral("Ｄ")}));
}

TEST_F(WorkDbTest, CreateReplacesAnOldFileAndFailsInAReadOnlyFolder) {
    {
        WorkDatabase db;
        ASSERT_TRUE(db.create(path()));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE old (x)")));
    }
    WorkDatabase db;
    // Creating on an existing path must start empty, so sqlite_master lists nothing from the old
    // file.
    ASSERT_TRUE(db.create(path()));
    auto q = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->integer(0), 0);
    db.close();

    // A file that cannot be removed or replaced (here a folder in its place,
    // which also stops a run under root, where permissions do not).
    const QString blocked = dir.filePath(QStringLiteral("blocked.MDB"));
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    WorkDatabase denied;
    EXPECT_FALSE(denied.create(blocked));
    EXPECT_FALSE(denied.isOpen());
    // A missing parent folder maps to the not-found message.
    EXPECT_FALSE(denied.create(dir.filePath(QStringLiteral("missing/分析WORK.MDB"))));
    EXPECT_EQ(denied.lastError().toStdString(), "ファイルが見つかりません。");
}

// SQLite's reasons reach the user in our words where they are common ones.
TEST_F(WorkDbTest, ADatabaseHeldByAnotherIsReportedAsInUse) {
    WorkDatabase holder;
    ASSERT_TRUE(holder.create(path()));
    ASSERT_TRUE(holder.exec(QStringLiteral("CREATE TABLE t (x)")));  // takes the exclusive lock for good
    WorkDatabase second;
    // Passes if either the open or the first query fails, since the lock may only be met when the
    // query runs.
    EXPECT_FALSE(second.open(path()) && second.exec(QStringLiteral("SELECT count(*) FROM t")));
    EXPECT_EQ(second.lastError().toStdString(), "ファイルが他のプログラムで使用中です。");
    // Any other reason keeps SQLite's own text.
    EXPECT_FALSE(holder.exec(QStringLiteral("SELECT * FROM none")));
    EXPECT_EQ(holder.lastError().toStdString(), "no such table: none");
}
