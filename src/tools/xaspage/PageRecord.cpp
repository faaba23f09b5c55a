#include "tools/xaspage/PageRecord.h"

#include "platform/codec/Cp932.h"
#include "tools/frame/ToolRecord.h"

namespace kx::xaspage {

using records::RecordReader;
using records::RecordWriter;
using records::TypedValue;

namespace {

// The bytes of one counted text, or nothing when CP932 cannot hold it whole.
std::optional<QByteArray> textBytes(const QString& text) {
    const auto bytes = cp932::encode(text);
    if (!bytes || bytes->size() > 0xFFFF) return std::nullopt;
    return bytes;
}

}  // namespace

typPageSetupPrm::typPageSetupPrm() : rec_(tools::kToolRecordLength, '\0') {
    for (int i = 0; i < tools::kBookEntries; ++i)
        strBook << QString();
}

void typPageSetupPrm::read(const QByteArray& rec, int held) {
    rec_ = rec;
    const QByteArray data = rec.left(held);
    RecordReader r(data);
    strMarker = r.varText();
    for (QString& p : strPart)
        p = r.varText();
    for (QString& b : strBook)
        b = r.varText();
    const int start = r.pos();
    int stop = start;
    for (auto& v : values) {
        v = r.typed();
        if (r.ok()) stop = r.pos();
    }
    if (!r.ok()) {
        // What follows the last value read cannot be placed: it goes back
        // with the values as it stands, up to the last byte the file held
        // that is not zero.
        int end = int(data.size());
        while (end > stop && data[end - 1] == '\0')
            --end;
        stop = std::max(stop, end);
    }
    valueBytes_ = data.mid(start, std::max(0, stop - start));
    confirmed_ = false;
}

void typPageSetupPrm::setValues(const PageValues& confirmed) {
    values = confirmed;
    confirmed_ = true;
}

QByteArray typPageSetupPrm::write() const {
    QByteArray valueBytes;
    if (confirmed_) {
        QByteArray scratch(tools::kToolRecordLength, '\0');
        RecordWriter w(scratch);
        for (const auto& v : values)
            w.typed(v);
        valueBytes = scratch.left(w.pos());
    } else {
        valueBytes = valueBytes_;
    }
    auto head = [](const QString& t) { return textBytes(t).value_or(QByteArray()); };
    int fixed = int(valueBytes.size()) + 2 + int(head(strMarker).size());
    for (const QString& p : strPart)
        fixed += 2 + int(head(p).size());
    // Every book entry costs at least its count.
    int room = tools::kToolRecordLength - fixed - 2 * tools::kBookEntries;
    QStringList books;
    for (const QString& b : strBook) {
        const auto bytes = textBytes(b);
        if (!bytes) continue;
        if (bytes->size() > room) break;
        room -= int(bytes->size());
        books << b;
    }
    QByteArray rec = rec_;
    RecordWriter w(rec);
    w.varText(strMarker);
    for (const QString& p : strPart)
        w.varText(p);
    for (int i = 0; i < tools::kBookEntries; ++i)
        w.varText(books.value(i));
    const int at = w.pos();
    if (at + valueBytes.size() <= rec.size()) rec.replace(at, valueBytes.size(), valueBytes);
    return rec;
}

}  // namespace kx::xaspage
