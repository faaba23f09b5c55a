#include "shared/io/TextFiles.h"

#include "platform/codec/Cp932.h"
#include "platform/ui/FailureReasons.h"
#include "shared/paths/Paths.h"

#include <QFile>
#include <QSaveFile>

namespace kx::io {

std::vector<QByteArrayView> splitLines(QByteArrayView data, LineRule rule) {
    std::vector<QByteArrayView> lines;
    const char* p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    bool inQuotes = false;
    // CP932 trail bytes are never CR, LF or '"', so splitting bytes is safe.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\r') {
            lines.emplace_back(p + start, i - start);
            if (i + 1 < n && p[i + 1] == '\n') ++i;
            start = i + 1;
            inQuotes = false;
        } else if (rule == LineRule::Csv) {
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '\n' && !inQuotes) {
                lines.emplace_back(p + start, i - start);
                start = i + 1;
            }
        }
    }
    if (start < n) lines.emplace_back(p + start, n - start);
    return lines;
}

std::optional<QByteArray> readWholeFile(const QString& path, QString* error) {
    if (!isReadableFile(path)) {
        if (error) *error = QStringLiteral("ファイルが見つかりません: ") + path;
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = reasons::ofQtFileError(f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

std::optional<QStringList> readCp932Lines(const QString& path, LineRule rule, QString* error) {
    auto data = readWholeFile(path, error);
    if (!data) return std::nullopt;
    QStringList out;
    const auto lines = splitLines(*data, rule);
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (auto l : lines) out.push_back(cp932::decodeLossy(l));
    return out;
}

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = reasons::ofQtFileError(f.errorString());
        return false;
    }
    if (f.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (error) *error = reasons::ofQtFileError(f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = reasons::ofQtFileError(f.errorString());
        return false;
    }
    return true;
}

QByteArray cp932Lines(const QStringList& lines, bool* unencodable) {
    QByteArray out;
    if (unencodable) *unencodable = false;
    for (const QString& l : lines) {
        if (auto e = cp932::encode(l)) {
            out += *e;
        } else {
            if (unencodable) *unencodable = true;
            out += cp932::encodeLossy(l);
        }
        out += "\r\n";
    }
    return out;
}

bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error) {
    return writeWholeFile(path, cp932Lines(lines), error);
}

}  // namespace kx::io
