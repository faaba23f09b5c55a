#include "platform/codec/SourceText.h"

#include <QStringDecoder>
#include <algorithm>

namespace kx::source_text {
namespace {

// The bytes without a UTF-8 sequence begun in the last three and not ended.
QByteArrayView withoutCutEnd(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, n); ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? bytes.first(n - back) : bytes;
    }
    return bytes;
}

}  // namespace

bool endsInsideUtf8Char(QByteArrayView bytes) { return withoutCutEnd(bytes).size() != bytes.size(); }

bool startsWithBom(QByteArrayView bytes) { return bytes.startsWith(QByteArrayView(kBom, kBomSize)); }

Kind detect(QByteArrayView bytes, bool whole) {
    const bool bom = startsWithBom(bytes);
    const QByteArrayView checked = whole ? bytes : withoutCutEnd(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(checked);  // decoding happens on conversion
    // The decoder waits for the rest of a cut sequence; in a whole file there is none.
    const bool valid = !utf8.hasError() && !(whole && endsInsideUtf8Char(bytes));
    if (bom) return valid ? Kind::Utf8 : Kind::Broken;
    const bool beyondAscii = std::any_of(checked.begin(), checked.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return valid && beyondAscii ? Kind::Utf8 : Kind::Cp932;
}

}  // namespace kx::source_text
