#include "tools/xaspage/PageSetupPrm.h"

#include "platform/codec/Cp932.h"
#include "tools/frame/ToolRecord.h"

namespace kx::xaspage {

using records::RecordReader;
using records::RecordWriter;
using records::TypedValue;

namespace {

// The bytes of one counted text, or nothing when CP932 cannot hold it whole.
std::optional<QByteArray> textBytes(const QString& text) {
    const auto bytes = codec::cp932::encode(text);
    if (!bytes || bytes->size() > 0xFFFF) return std::nullopt;
    return bytes;
}

bool knownKind(std::int16_t code) {
    switch (code) {
        case TypedValue::Empty:
        case TypedValue::Null:
        case TypedValue::I2:
        case TypedValue::I4:
        case TypedValue::R4:
        case TypedValue::R8:
        case TypedValue::Date:
        case TypedValue::Text:
        case TypedValue::Bool: return true;
        default: return false;
    }
}

QByteArray valueBytes(const PageValues& values) {
    QByteArray scratch(tools::kToolRecordLength, '\0');
    RecordWriter w(scratch);
    for (const auto& v : values)
        w.typed(v);
    return scratch.left(w.pos());
}

}  // namespace

typPageSetupPrm::typPageSetupPrm() : rec_(tools::kToolRecordLength, '\0'), valueBytes_(valueBytes(values)) {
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
    const bool unknownKind = !r.ok() && stop + 2 <= data.size() && !knownKind(records::int16At(data, stop));
    if (unknownKind) {
        // What follows the last value read cannot be placed: it goes back
        // with the values as it stands, up to the last byte the file held
        // that is not zero.
        int end = int(data.size());
        while (end > stop && data[end - 1] == '\0')
            --end;
        stop = std::max(stop, end);
    }
    if (r.ok() || unknownKind) {
        valueBytes_ = data.mid(start, std::max(0, stop - start));
    } else {
        // A record cut short: what was read, and empty values for the rest.
        valueBytes_ = valueBytes(values);
    }
    confirmed_ = false;
}

void typPageSetupPrm::setValues(const PageValues& confirmed) {
    values = confirmed;
    confirmed_ = true;
}

QByteArray typPageSetupPrm::write() const {
    const QByteArray typed = confirmed_ ? valueBytes(values) : valueBytes_;
    auto head = [](const QString& t) { return textBytes(t).value_or(QByteArray()); };
    int fixed = int(typed.size()) + 2 + int(head(strMarker).size());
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
    if (at + typed.size() <= rec.size()) rec.replace(at, typed.size(), typed);
    return rec;
}

}  // namespace kx::xaspage
