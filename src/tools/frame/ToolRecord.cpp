/*
 * Reads and writes a tool's fixed-length record file, and packs lists of book paths into
 * fixed-width CP932 fields inside that record. readToolRecord and writeToolRecord move the whole
 * record at once. readBookEntries and writeBookEntries work on a run of equal-width fields
 * starting at a given offset, and use trimmedEntries and fitsField to drop lines that are empty or
 * would not fit. fullWidth turns ASCII text into its full-width forms for display.
 */
#include "tools/frame/ToolRecord.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"

#include <QDir>

namespace kx::tools {

// Only an Unreadable result fails. rec is assigned only on success, so a failure leaves the
// caller's buffer unchanged.
bool readToolRecord(const QString& path, QByteArray& rec) {
    QByteArray read;
    if (records::readRecord(path, kToolRecordLength, read, '\0') == records::ReadResult::Unreadable)
        return false;
    rec = read;
    return true;
}

bool writeToolRecord(const QString& path, const QByteArray& rec) {
    if (records::writeRecord(path, rec)) return true;
    ui::showMessage(
        QStringLiteral("下記ファイルに画面の内容を保存できませんでした。\r") + QDir::toNativeSeparators(path),
        ui::Buttons::Ok);
    return false;
}

QStringList readBookEntries(const QByteArray& rec, int offset, int entries, int width) {
    QStringList lines;
    for (int i = 0; i < entries; ++i) {
        // An entry that is not CP932 text (a damaged record) names no book.
        const auto text = codec::cp932::decode(QByteArrayView(rec).sliced(offset + i * width, width));
        if (text) lines << *text;
    }
    return trimmedEntries(lines);
}

QStringList trimmedEntries(const QStringList& entries) {
    QStringList lines;
    for (const QString& e : entries) {
        const QString entry = SP_Trim(e);
        if (!entry.isEmpty()) lines << entry;
    }
    return lines;
}

bool fitsField(const QString& text, int width) {
    const auto bytes = codec::cp932::encode(text);
    return bytes && bytes->size() <= width;
}

void writeBookEntries(QByteArray& rec, int offset, const QStringList& lines, int entries, int width) {
    // Blanking first means no entry from an earlier save survives. slot counts only the stored
    // lines, so a skipped line leaves no gap. Lines past the first `entries` are never tried, even
    // when earlier ones were skipped.
    for (int i = 0; i < entries; ++i)
        records::setFixedText(rec, offset + i * width, width, QString());
    int slot = 0;
    for (int i = 0; i < lines.size() && i < entries; ++i) {
        if (!fitsField(lines[i], width)) continue;
        records::setFixedText(rec, offset + slot * width, width, lines[i]);
        ++slot;
    }
}

QString fullWidth(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Printable ASCII moves by the fixed Unicode offset 0xFEE0, so 'A' (0x41) becomes U+FF21.
        // The space goes to U+3000 instead, because the offset would not reach it.
        const char16_t u = c.unicode();
        if (u == u' ')
            out += QChar(0x3000);
        else if (u > 0x20 && u < 0x7F)
            out += QChar(char16_t(u + 0xFEE0));
        else
            out += c;
    }
    return out;
}

}  // namespace kx::tools
