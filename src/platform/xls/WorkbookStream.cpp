// The workbook stream of an .xls's compound file, and what its globals say
// of the book as a whole.
#include "platform/xls/WorkbookStream.h"

#include "platform/xls/Records.h"

#include <QFile>

namespace kx::xls {

namespace {

// The size limit is the compound file's own largest read, so readFile refuses a file it could not
// read whole before opening it at all.
constexpr qint64 kLargestFile = CompoundFile::kLargestRead;

BookStream bookStream(const QString& path) {
    const auto file = readFile(path);
    // A path that is missing or holds no sound compound file gives an empty BookStream, so
    // workbookStream(path) returns an empty stream.
    return file ? bookStreamOf(file->stream(QStringLiteral("Workbook"))) : BookStream();
}

}  // namespace

std::optional<CompoundFile> readFile(const QString& path) {
    QFile f(path);
    if (f.size() > kLargestFile || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return CompoundFile::read(f);
}

QByteArray workbookStream(const QString& path) { return bookStream(path).wb; }

QByteArray workbookStream(const CompoundFile& file) {
    return bookStreamOf(file.stream(QStringLiteral("Workbook"))).wb;
}

bool readOnlyRecommended(const QByteArray& stream) {
    constexpr quint16 kFileSharing = 0x005B;
    const BookStream book = bookStreamOf(stream);
    // Only the globals are walked: each record is a 4-byte header (type, then data length) and its
    // data, and the first EOF ends the search.
    for (qsizetype pos = 0; pos + 4 <= book.wb.size();) {
        const quint16 type = u16(book.wb, pos), length = u16(book.wb, pos + 2);
        if (type == kEof) break;
        if (type == kFileSharing && length >= 4)
            return u16(book.wb, pos + 4) != 0 && u16(book.wb, pos + 6) == 0;
        pos += 4 + length;
    }
    return false;
}

}  // namespace kx::xls
