#include "platform/codec/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace kx::codec::cp932 {
namespace {

// One iconv descriptor per direction and thread; iconv_open is far too slow to
// call per line.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; calls onBad(inputPosition) for each input sequence that
    // cannot be converted and returns false when it asks to stop.
    template <class OnBad>
    bool run(const char* in, size_t inLen, std::vector<char>& out, size_t invalidStep, OnBad onBad) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(inLen * 4 + 16);
        char* src = const_cast<char*>(in);
        size_t srcLeft = inLen;
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                size_t used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // EILSEQ or EINVAL (a sequence cut off at the end).
            size_t step = std::min(invalidStep, srcLeft);
            if (!onBad(dst, dstLeft)) return false;
            src += step;
            srcLeft -= step;
        }
        out.resize(dst - out.data());
        return true;
    }

    // True when the input ends in a sequence that its end cuts off; an invalid
    // sequence before it is stepped over one byte at a time, as run does.
    bool endsCut(const char* in, size_t inLen) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char scratch[256];
        char* src = const_cast<char*>(in);
        size_t srcLeft = inLen;
        while (srcLeft > 0) {
            char* dst = scratch;
            size_t dstLeft = sizeof scratch;
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) return false;
            if (errno == EINVAL) return true;
            if (errno == EILSEQ) {
                ++src;
                --srcLeft;
            }
        }
        return false;
    }

private:
    iconv_t cd_;
};

Converter& toCp932() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& fromCp932() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

bool isAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

std::optional<QByteArray> encodeImpl(QStringView text, bool lossy) {
    if (isAscii(text)) return text.toLatin1();
    std::vector<char> out;
    const char* in = reinterpret_cast<const char*>(text.utf16());
    // A character that CP932 cannot hold is one UTF-16 unit (or a surrogate pair;
    // the second unit is then skipped as a further bad unit).
    bool ok = toCp932().run(in, text.size() * 2, out, 2, [&](char*& dst, size_t& dstLeft) {
        if (!lossy) return false;
        if (dstLeft == 0) return false;
        *dst++ = '?';
        --dstLeft;
        return true;
    });
    if (!ok) {
        if (!lossy) return std::nullopt;
        // Output buffer exhausted while substituting: retry slowly, character by character.
        QByteArray r;
        for (QChar c : text) {
            auto one = encodeImpl(QStringView(&c, 1), false);
            r += one ? *one : QByteArray("?");
        }
        return r;
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<QString> decodeImpl(QByteArrayView bytes, bool lossy) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    std::vector<char> out;
    bool ok = fromCp932().run(bytes.data(), bytes.size(), out, 1, [&](char*& dst, size_t& dstLeft) {
        if (!lossy || dstLeft < 2) return false;
        // U+FFFD in UTF-16LE
        *dst++ = static_cast<char>(0xFD);
        *dst++ = static_cast<char>(0xFF);
        dstLeft -= 2;
        return true;
    });
    if (!ok) {
        if (!lossy) return std::nullopt;
        QString r;
        for (qsizetype i = 0; i < bytes.size();) {
            auto n = (isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
            auto one = decodeImpl(bytes.sliced(i, n), false);
            r += one ? *one : QString(QChar(0xFFFD));
            i += n;
        }
        return r;
    }
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size() / 2));
}

}  // namespace

std::optional<QByteArray> encode(QStringView text) { return encodeImpl(text, false); }
QByteArray encodeLossy(QStringView text) { return *encodeImpl(text, true); }
std::optional<QString> decode(QByteArrayView bytes) { return decodeImpl(bytes, false); }
QString decodeLossy(QByteArrayView bytes) { return *decodeImpl(bytes, true); }

bool endsInsideChar(QByteArrayView bytes) {
    if (bytes.isEmpty() || !isLeadByte(static_cast<unsigned char>(bytes.back()))) return false;
    return fromCp932().endsCut(bytes.data(), static_cast<size_t>(bytes.size()));
}

qsizetype cutAtCharBoundary(QByteArrayView bytes, qsizetype maxBytes) {
    if (bytes.size() <= maxBytes) return bytes.size();
    qsizetype i = 0;
    while (i < maxBytes) {
        qsizetype n = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + n > maxBytes) break;
        i += n;
    }
    return i;
}

}  // namespace kx::codec::cp932
