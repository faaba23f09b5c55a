#include "platform/codec/SourceText.h"

#include "platform/codec/Cp932.h"

#include <QStringDecoder>
#include <algorithm>

namespace kx::codec::source_text {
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
    Detector d;
    d.feed(whole ? bytes : withoutCutEnd(bytes));
    return d.kind(whole);
}

QString decode(QByteArrayView bytes, Kind kind) {
    return kind == Kind::Cp932 ? codec::cp932::decodeLossy(bytes) : QString::fromUtf8(bytes);
}

QString unknownKindMessage(const QString& path) {
    return QStringLiteral("文字コードを判別できません。\r") + path;
}

void Detector::feed(QByteArrayView block) {
    if (block.isEmpty()) return;
    if (!started_) bom_ = startsWithBom(block);
    started_ = true;
    const QString decoded = utf8_.decode(block);  // decoding happens on conversion
    tail_.append(block.last(std::min<qsizetype>(4, block.size())));
    tail_ = tail_.right(4);
    if (!beyondAscii_)
        beyondAscii_ = std::any_of(block.begin(), block.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

Kind Detector::kind(bool whole) const {
    // The decoder waits for the rest of a cut sequence; in a whole file there is none.
    const bool valid = !utf8_.hasError() && !(whole && endsInsideUtf8Char(tail_));
    if (bom_) return valid ? Kind::Utf8 : Kind::Broken;
    return valid && beyondAscii_ ? Kind::Utf8 : Kind::Cp932;
}

}  // namespace kx::codec::source_text
