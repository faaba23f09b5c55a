/*
 * Copies a CSV source into its work file in two passes. The first pass reads the whole file
 * through a detector to decide its kind. The second streams the same blocks into a temporary file
 * beside the target. CP932 blocks are written unchanged; other text is decoded as UTF-8 and
 * encoded again, and a character with no CP932 form stops the copy, naming its line. The temporary
 * file replaces the target only when every block was read and written, and is removed otherwise.
 */
#include "analysis/steps/rkahead/WorkCopy.h"

#include "platform/codec/Cp932.h"
#include "platform/codec/SourceText.h"
#include "platform/io/WholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <functional>
#include <optional>

namespace kx::rkahead {
namespace {

// Block size for both passes: 1 << 20 = 1,048,576 bytes, so memory use does not grow with the
// source.
constexpr qint64 kBlock = 1 << 20;

QString failed(const QString& source) {
    return QStringLiteral("ワークファイルの作成ができませんでした\r") + source;
}

// A source that cannot be read is told as that, not as a work file that failed.
QString unreadable(const QString& source) { return QStringLiteral("ファイルを読み込めません。\r") + source; }

// Feeds the file to each block in turn; false when it cannot be read through.
bool forEachBlock(const QString& path, const std::function<bool(const QByteArray&)>& take) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    for (;;) {
        const QByteArray block = in.read(kBlock);
        // An empty read ends the loop, and it counts as a full read only with no device error and
        // the position at the end, so a failed read is not taken for the end of the file.
        if (block.isEmpty()) return in.error() == QFileDevice::NoError && in.atEnd();
        // A consumer that stops early still yields true; the copy tells its own refusals and write
        // faults apart through its flags.
        if (!take(block)) return true;
    }
}

std::optional<codec::source_text::Kind> kindOf(const QString& path) {
    codec::source_text::Detector detector;
    const bool read = forEachBlock(path, [&detector](const QByteArray& block) {
        detector.feed(block);
        return true;
    });
    if (!read) return std::nullopt;
    return detector.kind(true);
}

}  // namespace

QString SP_Source_Copy(const QString& source, const QString& target) {
    const std::optional<codec::source_text::Kind> kind = kindOf(source);
    if (!kind) return unreadable(source);
    if (*kind == codec::source_text::Kind::Broken) return codec::source_text::unknownKindMessage(source);

    const QString temp = io::siblingTempName(target);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly)) return failed(source);
    QString refusal;
    bool written = true;
    // Lines as a text editor counts them: CR, CR LF and LF each end one.
    int line = 1;
    // Kept across blocks, so a CR LF pair split by a block boundary is still counted as one line
    // end.
    bool afterCr = false;
    // One decoder serves every block, so a multi-byte sequence cut by a block boundary is
    // completed by the next block.
    QStringDecoder utf8(QStringDecoder::Utf8);  // drops the byte-order mark
    const bool read = forEachBlock(source, [&](const QByteArray& block) {
        if (*kind == codec::source_text::Kind::Cp932) {
            written = out.write(block) == block.size();
            return written;
        }
        const QString text = utf8.decode(block);
        const std::optional<QByteArray> bytes = codec::cp932::encode(text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // The whole block is encoded first; only when that fails is each character tried alone
            // (a surrogate pair as one) to find and name the first one refused.
            if (!bytes) {
                const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                const QStringView ch = QStringView(text).mid(i, width);
                if (!codec::cp932::encode(ch)) {
                    refusal = QStringLiteral("Shift-JISに変換できない文字があります。\r") + source +
                              QStringLiteral("\r%1行目「").arg(line) + ch.toString() + QStringLiteral("」");
                    return false;
                }
            }
            // A CR always counts, and an LF counts only when no CR came just before it: in "a",
            // CR, LF, "b" the line becomes 2 at the CR and stays 2 at the LF.
            if (c == QChar('\r') || (c == QChar('\n') && !afterCr)) ++line;
            afterCr = c == QChar('\r');
        }
        if (!bytes) {
            refusal = failed(source);
            return false;
        }
        written = out.write(*bytes) == bytes->size();
        return written;
    });
    out.close();
    if (!refusal.isEmpty() || !read || !written) {
        QFile::remove(temp);
        if (!refusal.isEmpty()) return refusal;
        return read ? failed(source) : unreadable(source);
    }
    if (!io::replaceWithTemp(temp, target)) return failed(source);
    return {};
}

}  // namespace kx::rkahead
