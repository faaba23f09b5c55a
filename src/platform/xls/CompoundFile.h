#pragma once
// The compound file an .xls is kept in, read
// whole and written anew with streams changed or a storage of another file
// put in. The engine's own service for such files loses storages now and
// then when a file it has written is changed in place.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kx::xls {

class CompoundFile {
public:
    struct Reading;
    // The largest file read whole.
    static constexpr qint64 kLargestRead = qint64(1) << 30;
    // Whether the bytes begin as a compound file does.
    static bool isCompound(const QByteArray& start);
    // The file's directory and the bytes of each stream, read whole: every
    // chain of sectors, the tree of its directory and the lists of its
    // allocation table, each sector once at most.
    static Reading check(const QByteArray& bytes);
    // The same, nothing for bytes that are no sound compound file.
    static std::optional<CompoundFile> read(const QByteArray& bytes);
    // The same of a file open for reading, read a sector at a time into its
    // streams: the file is not held whole besides them. Each stream of
    // sectors of its own is read with room for `room` bytes more after it
    // (room the memory holds only once it is written), so that a stream made
    // larger in its own bytes need not be moved to grow.
    static Reading check(QIODevice& file);
    static std::optional<CompoundFile> read(QIODevice& file, qsizetype room = 0);

    // The stream at the top of the file with that name; empty when it has none.
    QByteArray stream(const QString& name) const;
    bool has(const QString& name) const;
    // The stream at the top of the file with that name holds these bytes,
    // made when it has none.
    void setStream(const QString& name, const QByteArray& bytes);
    // The storage of that name at the top of `from`, with everything in it,
    // put at the top of this file in place of any it has of that name.
    void putStorage(const CompoundFile& from, const QString& name);

    // The file with 512-byte sectors.
    QByteArray write() const;
    // The same bytes written to the device a part at a time, without the
    // whole file in memory; false when a write fails.
    bool write(QIODevice& device) const;

private:
    struct Entry {
        QByteArray raw;  // the 128 bytes of its directory entry
        QByteArray data;
        std::vector<int> children;  // in the order of the file's tree
        QString name() const;
        int type() const;
    };
    // The file's bytes handed to `put` in order, until it returns false.
    void writeTo(const std::function<bool(const QByteArray&)>& put) const;
    // The file of that size whose bytes `at` gives (an offset and a length, fewer at its end).
    static Reading checkBytes(qint64 size, const std::function<QByteArray(qint64, qint64)>& at,
                              qsizetype room = 0);
    int child(int storage, const QString& name) const;
    int copyIn(const CompoundFile& from, int entry);
    void link(int storage, int entry);
    std::vector<Entry> entries_;  // the root first
};

struct CompoundFile::Reading {
    std::optional<CompoundFile> file;
    // The bytes begin as a compound file but do not hold together: a chain
    // shorter than its stream, a loop, a sector beyond the end of the file,
    // a sector claimed twice, a link of the directory to no entry. What a
    // reader makes of such a file is less than the file holds.
    bool damaged = false;
    // The sectors of the file looked at; each once at most, so no more than
    // the file holds.
    qint64 sectorsRead = 0;
};

}  // namespace kx::xls
