// The compound file an .xls is kept in, written anew with its streams
// changed, read back by xlrd's own reader of such files. (A storage put in
// from another file is read back by the macro storage tests of users' books.)

#include "platform/office/CompoundFile.h"

#include "support/XlwtBook.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

using kx::office::CompoundFile;
namespace test = kx::test;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "<name> <length> <sha256>" of each stream named, as xlrd's reader of
// compound files reads it ("name missing" for one it does not find).
QStringList streamsRead(const QString& path, const QStringList& names) {
    const char* script =
        "import sys, hashlib\n"
        "from xlrd import compdoc\n"
        "doc = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=open('/dev/null', 'w'))\n"
        "for name in sys.argv[2:]:\n"
        "    data = doc.get_named_stream(name)\n"
        "    print('%s missing' % name if data is None else\n"
        "          '%s %d %s' % (name, len(data), hashlib.sha256(data).hexdigest()))\n";
    return test::pythonOutput(script, QStringList{path} + names).split(u'\n', Qt::SkipEmptyParts);
}

QString line(const QString& name, const QByteArray& data) {
    return QStringLiteral("%1 %2 %3")
        .arg(name)
        .arg(data.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
}

QByteArray pattern(qsizetype size, char seed) {
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(seed + i * 7 + i / 251);
    return out;
}

// Streams of every size that matters (none, small ones in the file's small
// sectors, one at the size from which streams have sectors of their own, one
// of more sectors than the 109 table sectors the header lists can cover),
// written and read again: each reads back whole.
TEST(CompoundFile, StreamsOfEverySizeReadBackWhole) {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book.xls"));
    test::writeXlwtBook(book, QStringLiteral(R"([{"name": "S1"}, {"name": "S2"}])"));
    auto file = CompoundFile::read(readAll(book));
    ASSERT_TRUE(file);
    const QByteArray workbook = file->stream(QStringLiteral("Workbook"));
    ASSERT_GT(workbook.size(), 100);
    ASSERT_FALSE(CompoundFile::read(QByteArray("not a compound file")));

    const std::vector<std::pair<QString, QByteArray>> streams{
        {QStringLiteral("Empty"), {}},
        {QStringLiteral("Small"), pattern(100, 'a')},
        {QStringLiteral("Below"), pattern(4095, 'b')},
        {QStringLiteral("Cutoff"), pattern(4096, 'c')},
        {QStringLiteral("Large"), pattern(8 * 1024 * 1024, 'd')}};
    CompoundFile other = *file;
    for (const auto& [name, data] : streams)
        other.setStream(name, data);
    const QString otherPath = dir.filePath(QStringLiteral("other.xls"));
    {
        QFile f(otherPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other.write());
    }
    QStringList names{QStringLiteral("Workbook")}, expected{line(QStringLiteral("Workbook"), workbook)};
    for (const auto& [name, data] : streams) {
        names << name;
        expected << line(name, data);
    }
    EXPECT_EQ(streamsRead(otherPath, names), expected);

    // Read again by our own reader, and a stream of a file read so changed.
    const auto reread = CompoundFile::read(readAll(otherPath));
    ASSERT_TRUE(reread);
    for (const auto& [name, data] : streams)
        EXPECT_EQ(reread->stream(name), data) << name.toStdString();
    file->setStream(QStringLiteral("Workbook"), workbook + pattern(5000, 'w'));
    const QString written = dir.filePath(QStringLiteral("written.xls"));
    {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CompoundFile::read(file->write())->write());
    }
    EXPECT_EQ(streamsRead(written, {QStringLiteral("Workbook")}),
              QStringList{line(QStringLiteral("Workbook"), workbook + pattern(5000, 'w'))});
}

}  // namespace
