/*
 * Tests splitting raw bytes into lines under four rules, and reading and writing CP932 text files.
 * Param breaks only at CR LF or a lone CR. Csv and CsvRecords break at CR, LF or CR LF, but Csv
 * keeps a lone LF inside double quotes and CsvRecords keeps CR and CR LF there too. Plain breaks
 * at every line end and treats quotes as data. The optional out-parameter gives the 1-based line
 * where a quote left open at the end began, or 0, and readCp932Lines turns that into an error.
 */
#include "shared/io/TextFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;

// Latin-1 maps each byte to one character, so the ASCII test data compares exactly.
static QStringList asStrings(const std::vector<QByteArrayView>& v) {
    QStringList r;
    for (auto b : v)
        r << QString::fromLatin1(b);
    return r;
}

TEST(LineSplit, ParameterRule) {
    // A lone LF does not break under Param, so "c\nd" stays one line. A final line end adds no
    // empty line, but an empty line between two breaks is kept. Empty input gives no lines at all.
    EXPECT_EQ(asStrings(io::splitLines("a\r\nb\rc\nd", io::LineRule::Param)),
              (QStringList{"a", "b", "c\nd"}));
    EXPECT_EQ(asStrings(io::splitLines("a\r\n", io::LineRule::Param)), QStringList{"a"});
    EXPECT_EQ(asStrings(io::splitLines("a\r\n\r\nb", io::LineRule::Param)), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(io::splitLines("", io::LineRule::Param).empty());
}

TEST(LineSplit, CsvRule) {
    EXPECT_EQ(asStrings(io::splitLines("a\r\nb\rc\nd", io::LineRule::Csv)),
              (QStringList{"a", "b", "c", "d"}));
    // The LF inside the quoted field stays in the first record, and the trailing LF adds no empty
    // record.
    EXPECT_EQ(asStrings(io::splitLines("1,\"x\ny\",2\n3,4\n", io::LineRule::Csv)),
              (QStringList{"1,\"x\ny\",2", "3,4"}));
}

// One line a record: CR and CR LF inside double quotes stay in the field too,
// and a quote left open at the end after a line break is damage.
TEST(LineSplit, CsvRecordsRule) {
    const struct {
        const char* data;
        QStringList lines;
        int openQuoteLine;
    } cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, 0},
        {"1,\"x\r\ny\",2\r\n3,\"p\rq\"\n\"r\ns\"", {"1,\"x\r\ny\",2", "3,\"p\rq\"", "\"r\ns\""}, 0},
        {"a,\"\"\"\r\nb\r\n", {"a,\"\"\"\r\nb\r\n"}, 1},
        {"a\r\n1,\"x", {"a", "1,\"x"}, 0},
    };
    for (const auto& c : cases) {
        // open starts at -1, so the check proves that splitLines writes the value, including 0.
        int open = -1;
        EXPECT_EQ(asStrings(io::splitLines(c.data, io::LineRule::CsvRecords, &open)), c.lines) << c.data;
        EXPECT_EQ(open, c.openQuoteLine) << c.data;
    }
}

// A version file may come from Linux or a web server: every line end counts,
// and a quote is data like any other character.
TEST(LineSplit, PlainRule) {
    EXPECT_EQ(asStrings(io::splitLines("a\r\nb\rc\nd", io::LineRule::Plain)),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(asStrings(io::splitLines("1,\"x\ny\",2\n\n", io::LineRule::Plain)),
              (QStringList{"1,\"x", "y\",2", ""}));
    int open = -1;
    io::splitLines("\"a\nb", io::LineRule::Plain, &open);
    EXPECT_EQ(open, 0);
}

// A quote still open at the end after taking in a lone LF has swallowed the
// lines after it; one that a CR ends (CR LF files) holds only its own line.
TEST(LineSplit, CsvQuoteLeftOpenAtTheEnd) {
    const struct {
        const char* data;
        QStringList lines;
        int openQuoteLine;
    } cases[] = {
        {"1,\"x\n2\n3", {"1,\"x\n2\n3"}, 1},
        {"a\n1,\"x\n2\n", {"a", "1,\"x\n2\n"}, 2},
        {"\"a\nb\",\"c\nd\n", {"\"a\nb\",\"c\nd\n"}, 2},
        {"a\r\n\r\n1,\"x\n", {"a", "", "1,\"x\n"}, 3},
        {"a\r\n1,\"x\r\n2\r\n", {"a", "1,\"x", "2"}, 0},
        {"a\n1,\"x", {"a", "1,\"x"}, 0},
        {"1,\"x\ny\"\n2", {"1,\"x\ny\"", "2"}, 0},
    };
    for (const auto& c : cases) {
        int open = -1;
        EXPECT_EQ(asStrings(io::splitLines(c.data, io::LineRule::Csv, &open)), c.lines) << c.data;
        EXPECT_EQ(open, c.openQuoteLine) << c.data;
        // The same data under Param never reports an open quote.
        io::splitLines(c.data, io::LineRule::Param, &open);
        EXPECT_EQ(open, 0) << c.data;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    test::writeBytes(path, "a\n1,\"x\n2\n");
    QString error;
    EXPECT_FALSE(io::readCp932Lines(path, io::LineRule::Csv, &error));
    EXPECT_EQ(error, io::openQuoteMessage(2) + QStringLiteral(": ") + path);
    EXPECT_TRUE(io::readCp932Lines(path, io::LineRule::Param));
}

TEST(TextFiles, Cp932CsvWithLfEndsAndQuotedBreak) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    // "顧客,"メモ<LF>二行目"<LF>ｱ,1<LF>" in CP932 with LF line ends
    test::writeBytes(path, test::hex("8C DA 8B 71 2C 22 83 81 83 82 0A 93 F1 8D 73 96 DA 22 0A B1 2C 31 0A"));
    auto lines = io::readCp932Lines(path, io::LineRule::Csv);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{QStringLiteral("顧客,\"メモ\n二行目\""), QStringLiteral("ｱ,1")}));
}

TEST(TextFiles, ReadsOnlyRegularFiles) {
    QTemporaryDir dir;
    // Both a folder and a FIFO are refused. Opening a FIFO for reading would block until some
    // writer opened it.
    EXPECT_FALSE(io::readWholeFile(dir.path()));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(io::readWholeFile(fifo));  // must not hang
    EXPECT_FALSE(io::readCp932Lines(dir.filePath(QStringLiteral("missing")), io::LineRule::Csv));
}

TEST(TextFiles, WritesCrLfCp932WholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Every line ends in CR LF, the last one included.
    ASSERT_TRUE(io::writeCp932Lines(path, {QStringLiteral("①\\"), QStringLiteral("x")}));
    EXPECT_EQ(test::readBytes(path), test::hex("87 40 5C 0D 0A 78 0D 0A"));

    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const QString ro = dir.filePath(QStringLiteral("ro"));
    QDir().mkdir(ro);
    test::writeBytes(ro + "/keep.txt", "old");
    ::chmod(QFile::encodeName(ro).constData(), 0500);
    QString error;
    EXPECT_FALSE(io::writeCp932Lines(ro + "/keep.txt", {QStringLiteral("new")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::readBytes(ro + "/keep.txt"), QByteArray("old"));
    ::chmod(QFile::encodeName(ro).constData(), 0700);
}
