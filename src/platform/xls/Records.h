#pragma once
// The records of an .xls's workbook stream (BIFF8): the walk over them that
// every pass of this folder shares.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace kx::xls {

// Little-endian numbers of a record's bytes; 0 for bytes beyond the end.
inline uchar u8(const QByteArray& b, qsizetype at) { return at >= 0 && at < b.size() ? uchar(b[at]) : 0; }
inline quint16 u16(const QByteArray& b, qsizetype at) { return quint16(u8(b, at) | u8(b, at + 1) << 8); }
inline quint32 u32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size()) return 0;
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

constexpr quint16 kBof = 0x0809, kEof = 0x000A;

// The workbook stream of a plain BIFF8 file and its sheets by the place of
// their first record, from the book's own records; nothing for any other file.
struct BookStream {
    QByteArray wb;
    std::map<quint32, QString> sheets;
};

// The book's sheets from the records of its workbook stream; nothing for a
// stream that is no plain BIFF8 workbook (an encrypted one included).
BookStream bookStreamOf(QByteArray wb);

// Every record of the sheet itself (not of a chart embedded in it, which has
// records of its own between its BOF and EOF): its type, its data's place and length.
void forEachSheetRecord(const QByteArray& wb, quint32 start,
                        const std::function<void(quint16, qsizetype, quint16)>& record);

// One record of a workbook stream as a rewrite meets it: its type and its
// bytes (the header included), the sheet it belongs to (empty in the book's
// globals) and whether it is the sheet's own, not of a chart embedded in it.
struct StreamRecord {
    quint16 type;
    QByteArray bytes;
    QString sheet;
    bool own;
};

// What a rewrite makes of each record of a stream, met in order: its bytes
// to go out in its place. The passes of this folder that put something back
// into a workbook stream (streamWith...) each take the stream by value (one
// moved in is made into the pass's stream in its own bytes) and tell through
// `changed`, when given, whether they changed it.
using RecordEdit = std::function<QByteArray(const StreamRecord&)>;

// The stream with each record replaced by what an edit makes of it (nothing
// leaves it out, more adds records before or after it); the stream positions
// the BOUNDSHEET and EXTSST records hold move along with what they point at.
// The engine writes no INDEX or DBCELL records, the other records holding
// such positions. Empty for a stream that is no plain BIFF8 workbook.
// The records are met twice, each time by a new edit from `edits` (which
// must make the same of them): first to learn how much larger the stream
// grows, then to make it in the stream's own bytes, moved up by as much, so
// that a large stream is not held twice. `changed`, when given, tells
// whether the stream made differs from the one given.
QByteArray rewriteRecords(QByteArray stream, const std::function<RecordEdit()>& edits,
                          bool* changed = nullptr);

// The workbook stream of a book read for its save, held while the engine
// writes the book and its file is read back: the stream without the records
// no pass of a save reads of it (the sheets' values, rows and their index;
// the shared strings and their index), the sheets' positions of the
// BOUNDSHEET records moved to where their BOF records now are. Each reading
// of this folder but the linked values' (`streamWithLinkedValues`,
// `textTooLongToLink`, which read the values) makes the same of it as of the
// stream. Where a record left out stands between a formula and records it
// reads after it, one stays in its place. The stream itself (not copied)
// where nothing is left out; empty for a stream that is no plain BIFF8
// workbook, or whose sheets' positions name no BOF record.
QByteArray compactStream(const QByteArray& stream);

// Where a sheet of a book being saved came from: the workbook stream of the
// .xls it was loaded or gathered from, and its name there; by the sheet's
// name in the book.
struct SheetSource {
    QByteArray stream;
    QString sheet;
};
using SheetSources = std::map<QString, SheetSource>;

// What a pass reads of each source stream, read once for all the sheets that
// came from it: by where the stream's bytes lie.
template <class T>
class PerStream {
public:
    explicit PerStream(std::function<T(const BookStream&)> read) : read_(std::move(read)) {}
    const T& of(const QByteArray& stream) {
        auto at = books_.find(stream.constData());
        if (at == books_.end()) at = books_.emplace(stream.constData(), read_(bookStreamOf(stream))).first;
        return at->second;
    }

private:
    std::function<T(const BookStream&)> read_;
    std::map<const char*, T> books_;
};

}  // namespace kx::xls
