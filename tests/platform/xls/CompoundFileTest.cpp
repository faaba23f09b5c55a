// The compound file an .xls is kept in, written anew with its streams
// changed, read back by xlrd's own reader of such files. (A storage put in
// from another file is read back by the macro storage tests of users' books.)
// Files that do not hold together are found damaged, and hostile ones cost
// the reader no more sectors than the file holds.

#include "platform/xls/CompoundFile.h"

#include "support/XlwtBook.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

using kx::xls::CompoundFile;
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
    // Written a part at a time, the file is the same to the byte.
    QBuffer streamed;
    ASSERT_TRUE(streamed.open(QIODevice::WriteOnly));
    ASSERT_TRUE(other.write(streamed));
    EXPECT_EQ(streamed.data(), other.write());

    // Read again by our own reader, from the bytes and a sector at a time
    // from the file, and a stream of a file read so changed.
    QFile device(otherPath);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    for (const auto& reread : {CompoundFile::read(readAll(otherPath)), CompoundFile::read(device)}) {
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->stream(QStringLiteral("Workbook")), workbook);
        for (const auto& [name, data] : streams)
            EXPECT_EQ(reread->stream(name), data) << name.toStdString();
    }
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

quint32 word(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

void putWord(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

QByteArray withWord(QByteArray b, qsizetype at, quint32 v) {
    putWord(b, at, v);
    return b;
}

constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;

// The sectors a file holds after its header.
qint64 sectorsOf(const QByteArray& file, qsizetype sector = 512) { return (file.size() - 1) / sector; }

// A small book as python3-xlwt writes it: two sheets, a few cells.
QByteArray xlwtBook(const QString& path) {
    test::writeXlwtBook(
        path, QStringLiteral(R"([{"name": "S1", "cells": [[1, 1, "a"], [2, 2, 3]]}, {"name": "S2"}])"));
    return readAll(path);
}

// The file position of a sector of 512 bytes.
qsizetype at(quint32 sector) { return (qsizetype(sector) + 1) * 512; }

// Each copy of a small book damaged as damage_cfb.py damages it, or as a
// changed word of its directory or a cut copy would, is found damaged, and
// gives nothing to read; the book itself is sound.
TEST(CompoundFile, AFileThatDoesNotHoldTogetherIsDamaged) {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book.xls"));
    const QByteArray sound = xlwtBook(book);
    const CompoundFile::Reading reading = CompoundFile::check(sound);
    ASSERT_FALSE(reading.damaged);
    ASSERT_TRUE(reading.file);
    EXPECT_GT(reading.file->stream(QStringLiteral("Workbook")).size(), 0);
    EXPECT_FALSE(CompoundFile::check(QByteArray("not a compound file")).damaged);

    test::runWriter(QStringLiteral("damage_cfb.py"), {book, dir.filePath(QStringLiteral("book"))});
    std::vector<std::pair<std::string, QByteArray>> cases;
    for (const char* kind : {"crossed", "cut", "loop", "header"})
        cases.emplace_back(kind,
                           readAll(dir.filePath(QStringLiteral("book-%1.xls").arg(QLatin1String(kind)))));
    const qsizetype directory = at(word(sound, 0x30));
    cases.emplace_back("the root's tree names an entry beyond the directory",
                       withWord(sound, directory + 0x4C, 1000));
    cases.emplace_back("an entry is its own sibling", withWord(sound, directory + 128 + 0x48, 1));
    cases.emplace_back("the file cut short", sound.left(sound.size() - 1024));
    cases.emplace_back("a stream claiming 4 GB", withWord(sound, directory + 128 + 0x78, 0xFFFFFF00));
    cases.emplace_back("a table sector beyond the file",
                       withWord(sound, 0x4C, quint32(sectorsOf(sound) + 3)));
    cases.emplace_back("no header beyond the signature", sound.left(300));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(bytes.isEmpty());
        const CompoundFile::Reading damaged = CompoundFile::check(bytes);
        EXPECT_TRUE(damaged.damaged);
        EXPECT_FALSE(damaged.file);
        EXPECT_LE(damaged.sectorsRead, sectorsOf(bytes));
        // The same read a sector at a time from a file.
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        const CompoundFile::Reading fromDevice = CompoundFile::check(device);
        EXPECT_TRUE(fromDevice.damaged);
        EXPECT_FALSE(fromDevice.file);
        EXPECT_EQ(fromDevice.sectorsRead, damaged.sectorsRead);
    }
}

// A file with a stream of more sectors than the 109 table sectors the header
// lists can cover: the table lies in sectors a further list names too.
QByteArray fileWithATableList(const QString& folder) {
    auto file = CompoundFile::read(xlwtBook(folder + QStringLiteral("/list.xls")));
    file->setStream(QStringLiteral("Large"), pattern(8 * 1024 * 1024, 'l'));
    const QByteArray out = file->write();
    EXPECT_GT(word(out, 0x2C), 109u);
    EXPECT_EQ(word(out, 0x48), 1u);
    return out;
}

// What every reader takes is taken: the last list of table sectors ending
// with a free mark, as the engine writes it, or pointing at itself, as long
// as the header counts no more table sectors than the lists hold; an entry
// no tree reaches whose chain goes nowhere.
TEST(CompoundFile, HarmlessQuirksAreTaken) {
    QTemporaryDir dir;
    const QByteArray large = fileWithATableList(dir.path());
    const qsizetype listEnd = at(word(large, 0x44)) + 508;
    ASSERT_EQ(word(large, listEnd), kEnd);
    const QByteArray sound = xlwtBook(dir.filePath(QStringLiteral("book.xls")));
    const qsizetype directory = at(word(sound, 0x30));
    // The last entry of the directory's sector, unused, made a stream no tree reaches.
    QByteArray orphan = sound;
    orphan[directory + 3 * 128 + 0x42] = 2;
    putWord(orphan, directory + 3 * 128 + 0x74, 0x7000);
    putWord(orphan, directory + 3 * 128 + 0x78, 9000);
    const std::vector<std::pair<std::string, QByteArray>> cases{
        {"a free mark", withWord(large, listEnd, kFree)},
        {"the list itself", withWord(large, listEnd, word(large, 0x44))},
        {"an orphan stream", orphan}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const CompoundFile::Reading reading = CompoundFile::check(bytes);
        EXPECT_FALSE(reading.damaged);
        ASSERT_TRUE(reading.file);
        EXPECT_GT(reading.file->stream(QStringLiteral("Workbook")).size(), 0);
        EXPECT_LE(reading.sectorsRead, sectorsOf(bytes));
    }
    EXPECT_EQ(CompoundFile::read(cases[1].second)->stream(QStringLiteral("Large")),
              pattern(8 * 1024 * 1024, 'l'));
}

struct RawEntry {
    QString name;
    int type;  // 1 a storage, 2 a stream, 5 the root
    quint32 left = kNone, right = kNone, child = kNone;
};

// A file of 4096-byte sectors holding nothing but a directory of these
// entries (streams all empty): the allocation table, then the directory.
QByteArray fileOf(const std::vector<RawEntry>& entries) {
    constexpr qsizetype kSector = 4096, kPer = kSector / 4;
    const qsizetype dirSectors = (qsizetype(entries.size()) * 128 + kSector - 1) / kSector;
    qsizetype tableSectors = 1;
    while (tableSectors * kPer < tableSectors + dirSectors)
        ++tableSectors;
    EXPECT_LE(tableSectors, 109);
    QByteArray out(kSector * (1 + tableSectors + dirSectors), '\0');
    out.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    out[0x18] = 0x3E;
    out[0x1A] = 4;
    out[0x1C] = char(0xFE);
    out[0x1D] = char(0xFF);
    out[0x1E] = 12;
    out[0x20] = 6;
    putWord(out, 0x2C, quint32(tableSectors));
    putWord(out, 0x30, quint32(tableSectors));
    putWord(out, 0x38, 4096);
    putWord(out, 0x3C, kEnd);
    putWord(out, 0x44, kEnd);
    for (int i = 0; i < 109; ++i)
        putWord(out, 0x4C + 4 * i, i < tableSectors ? quint32(i) : kFree);
    for (qsizetype i = 0; i < tableSectors * kPer; ++i) {
        quint32 next = kFree;
        if (i < tableSectors)
            next = 0xFFFFFFFD;
        else if (i < tableSectors + dirSectors)
            next = i + 1 < tableSectors + dirSectors ? quint32(i + 1) : kEnd;
        putWord(out, kSector + 4 * i, next);
    }
    const qsizetype dir = kSector * (1 + tableSectors);
    for (size_t i = 0; i < entries.size(); ++i) {
        const qsizetype e = dir + qsizetype(i) * 128;
        const RawEntry& r = entries[i];
        for (qsizetype c = 0; c < r.name.size(); ++c) {
            out[e + 2 * c] = char(r.name[c].unicode() & 0xFF);
            out[e + 2 * c + 1] = char(r.name[c].unicode() >> 8);
        }
        out[e + 0x40] = char(2 * (r.name.size() + 1));
        out[e + 0x42] = char(r.type);
        out[e + 0x43] = 1;
        putWord(out, e + 0x44, r.left);
        putWord(out, e + 0x48, r.right);
        putWord(out, e + 0x4C, r.child);
        putWord(out, e + 0x74, kEnd);
    }
    return out;
}

// Hostile files cost the reader no more sectors than they hold: a list of
// table sectors that names itself as the next one, with the header counting
// table sectors without end; a stream's chain that turns back on itself.
TEST(CompoundFile, LoopsAreReadOnceAndFoundDamaged) {
    QTemporaryDir dir;
    const QByteArray large = fileWithATableList(dir.path());
    const quint32 list = word(large, 0x44);
    QByteArray selfListed = withWord(large, at(list) + 508, list);
    putWord(selfListed, 0x2C, 0x7FFFFFFF);
    // The large stream's chain turned back to its start halfway: the writer
    // lays a stream out in one run, found by its first bytes.
    QByteArray looping = large;
    const qsizetype first = (large.indexOf(pattern(512, 'l')) - 512) / 512;
    ASSERT_GE(first, 0);
    const qsizetype middle = first + 8000;
    const quint32 tableSector = word(large, 0x4C + 4 * (middle / 128));
    putWord(looping, at(tableSector) + 4 * (middle % 128), quint32(first));
    for (const auto& [what, bytes] : std::vector<std::pair<std::string, QByteArray>>{
             {"a list naming itself", selfListed}, {"a chain turning back", looping}}) {
        SCOPED_TRACE(what);
        const CompoundFile::Reading reading = CompoundFile::check(bytes);
        EXPECT_TRUE(reading.damaged);
        EXPECT_LE(reading.sectorsRead, sectorsOf(bytes));
    }
}

// A directory whose tree is as deep as it has entries is read without
// running out of stack: 200 000 streams, each the right sibling of the one
// before; and 200 000 storages each in the one before, put into another file
// (twice: the second in place of the first) and written and read again.
TEST(CompoundFile, DeepTreesAreWalkedWithoutRecursion) {
    constexpr quint32 kCount = 200000;
    std::vector<RawEntry> oneSided{{QStringLiteral("Root Entry"), 5, kNone, kNone, 1}};
    for (quint32 i = 1; i <= kCount; ++i)
        oneSided.push_back({QStringLiteral("S%1").arg(i), 2, kNone, i < kCount ? i + 1 : kNone});
    const QByteArray wide = fileOf(oneSided);
    const CompoundFile::Reading reading = CompoundFile::check(wide);
    ASSERT_FALSE(reading.damaged);
    EXPECT_LE(reading.sectorsRead, sectorsOf(wide, 4096));
    EXPECT_TRUE(reading.file->has(QStringLiteral("S1")));
    EXPECT_TRUE(reading.file->has(QStringLiteral("S200000")));

    std::vector<RawEntry> nested{{QStringLiteral("Root Entry"), 5, kNone, kNone, 1}};
    for (quint32 i = 1; i <= kCount; ++i)
        nested.push_back({QStringLiteral("D%1").arg(i), 1, kNone, kNone, i < kCount ? i + 1 : kNone});
    const auto deep = CompoundFile::read(fileOf(nested));
    ASSERT_TRUE(deep);
    QTemporaryDir dir;
    auto into = CompoundFile::read(xlwtBook(dir.filePath(QStringLiteral("book.xls"))));
    into->putStorage(*deep, QStringLiteral("D1"));
    into->putStorage(*deep, QStringLiteral("D1"));
    const QByteArray written = into->write();
    const auto reread = CompoundFile::check(written);
    ASSERT_FALSE(reread.damaged);
    EXPECT_TRUE(reread.file->has(QStringLiteral("D1")));
    EXPECT_TRUE(reread.file->has(QStringLiteral("Workbook")));
    // The storages' depth as the written directory holds it: from D1,
    // child after child (the writer lays the directory out in one run).
    const qsizetype directory = at(word(written, 0x30));
    const QByteArray d1 = QByteArray(
        "D\0"
        "1\0"
        "\0\0",
        6);
    qsizetype top = directory;
    while (top + 128 <= written.size() && !(written.mid(top, 6) == d1 && written[top + 0x42] == 1))
        top += 128;
    ASSERT_LT(top + 128, written.size());
    int depth = 0;
    for (quint32 e = quint32((top - directory) / 128); e != kNone && depth <= int(kCount);
         e = word(written, directory + 128 * qsizetype(e) + 0x4C))
        ++depth;
    EXPECT_EQ(depth, int(kCount));
}

}  // namespace
