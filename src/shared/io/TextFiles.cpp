/*
 * Splits CP932 byte data into lines by a LineRule, reads files whole or maps them into memory, and
 * converts lines between CP932 and QString. readCp932Lines reads with readWholeFile, splits with
 * splitLines, refuses CSV data whose quote was left open after taking in a line break, and decodes
 * each line lossily. writeCp932Lines goes the other way through cp932Lines and writeWholeFile.
 * MappedFile keeps its QFile open as a member, since a mapping lives only while its file is open.
 */
#include "shared/io/TextFiles.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/FailureReasons.h"
#include "shared/paths/Paths.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace kx::io {

// The scan stops only at CR, LF and, for the CSV rules, '"'; each quote flips inQuotes, so a
// doubled quote leaves the state as it was. Example for Csv: in `a,"x\ny"\nb` the first LF falls
// inside quotes, giving the lines `a,"x\ny"` and `b`.
std::vector<QByteArrayView> splitLines(QByteArrayView data, LineRule rule, int* openQuoteLine) {
    std::vector<QByteArrayView> lines;
    const char* p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    bool inQuotes = false;
    int line = 1;           // as an editor counts them: every line end counts
    int quoteLine = 0;      // where the quote now open began
    bool quotedLf = false;  // the open quote has taken in a lone LF
    const bool records = rule == LineRule::CsvRecords;
    const bool csv = rule == LineRule::Csv || records;
    const bool lfEnds = rule != LineRule::Param;
    // CP932 trail bytes are never CR, LF or '"', so splitting bytes is safe.
    // Only those three bytes matter: the scan jumps from one to the next
    // (memchr looks at many bytes at a time), keeping where each comes next.
    const auto find = [&](char c, qsizetype from) -> qsizetype {
        if (from >= n) return n;
        const void* hit = std::memchr(p + from, c, static_cast<std::size_t>(n - from));
        return hit ? static_cast<const char*>(hit) - p : n;
    };
    qsizetype nextCr = find('\r', 0);
    qsizetype nextLf = find('\n', 0);
    qsizetype nextQuote = csv ? find('"', 0) : n;
    for (;;) {
        // The nearest of the three positions; n once none remain, which ends the loop.
        qsizetype i = std::min({nextCr, nextLf, nextQuote});
        if (i >= n) break;
        const char c = p[i];
        if (c == '\r') {
            // Only CsvRecords keeps a quoted CR; for the other rules a CR always ends the line and
            // closes any open quote, so a Csv field can hold lone LFs only.
            if (records && inQuotes) {
                quotedLf = true;
                if (i + 1 < n && p[i + 1] == '\n') ++i;
            } else {
                lines.emplace_back(p + start, i - start);
                // The LF of a CR LF pair is stepped over here, so the pair ends one line and
                // counts once.
                if (i + 1 < n && p[i + 1] == '\n') ++i;
                start = i + 1;
                inQuotes = false;
            }
            ++line;
        } else if (c == '\n') {
            if (csv && inQuotes) {
                quotedLf = true;
            } else if (lfEnds) {
                lines.emplace_back(p + start, i - start);
                start = i + 1;
            }
            ++line;
        } else {
            inQuotes = !inQuotes;
            // quotedLf starts afresh at each opening quote, so only the quote still open at the
            // end decides the report.
            if (inQuotes) {
                quoteLine = line;
                quotedLf = false;
            }
        }
        // Only the positions already passed are searched again; i may have moved onto the LF of a
        // CR LF, and nextLf <= i catches that LF too.
        if (nextCr <= i) nextCr = find('\r', i + 1);
        if (nextLf <= i) nextLf = find('\n', i + 1);
        if (nextQuote <= i) nextQuote = csv ? find('"', i + 1) : n;
    }
    // Empty data gives no lines.
    if (start < n) lines.emplace_back(p + start, n - start);
    // A quote left open without having taken in a line break is not reported: `a,"b` gives 0.
    if (openQuoteLine) *openQuoteLine = inQuotes && quotedLf ? quoteLine : 0;
    return lines;
}

QString openQuoteMessage(int line) {
    return QStringLiteral("%1行目で始まる引用符（\"）が閉じられていません").arg(line);
}

std::optional<QByteArray> readWholeFile(const QString& path, QString* error) {
    // A path that fails this check gets the not-found message, not a Qt error text.
    if (!isReadableFile(path)) {
        if (error) *error = QStringLiteral("ファイルが見つかりません: ") + path;
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = ui::reasons::ofQtFileError(f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

bool MappedFile::open(const QString& path, QString* error) {
    // Earlier content is dropped first, so after a failed open bytes() is empty.
    bytes_ = {};
    copy_.clear();
    file_.close();
    if (!isReadableFile(path)) {
        if (error) *error = QStringLiteral("ファイルが見つかりません: ") + path;
        return false;
    }
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        if (error) *error = ui::reasons::ofQtFileError(file_.errorString());
        return false;
    }
    // A file that tells no size (as some system files do) is read as it comes.
    const qint64 size = file_.size();
    // Size 0, whether an empty file or one that tells no size, or a failed mapping, falls back to
    // reading into copy_.
    if (const uchar* mapped = size > 0 ? file_.map(0, size) : nullptr) {
        bytes_ = QByteArrayView(reinterpret_cast<const char*>(mapped), size);
        return true;
    }
    copy_ = file_.readAll();
    // bytes_ then views copy_, which lives as long as this object.
    bytes_ = copy_;
    return true;
}

std::optional<QStringList> readCp932Lines(const QString& path, LineRule rule, QString* error) {
    auto data = readWholeFile(path, error);
    if (!data) return std::nullopt;
    QStringList out;
    int openQuote = 0;
    const auto lines = splitLines(*data, rule, &openQuote);
    // Damaged CSV fails the whole read, naming the line where the quote began and the path.
    if (openQuote) {
        if (error) *error = openQuoteMessage(openQuote) + QStringLiteral(": ") + path;
        return std::nullopt;
    }
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (auto l : lines)
        out.push_back(codec::cp932::decodeLossy(l));
    return out;
}

QByteArray cp932Lines(const QStringList& lines, bool* unencodable) {
    QByteArray out;
    if (unencodable) *unencodable = false;
    for (const QString& l : lines) {
        // One unencodable character makes the whole line go through the lossy encoder; every line,
        // the last too, gets CR LF.
        if (auto e = codec::cp932::encode(l)) {
            out += *e;
        } else {
            if (unencodable) *unencodable = true;
            out += codec::cp932::encodeLossy(l);
        }
        out += "\r\n";
    }
    return out;
}

bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error) {
    return writeWholeFile(path, cp932Lines(lines), error);
}

}  // namespace kx::io
