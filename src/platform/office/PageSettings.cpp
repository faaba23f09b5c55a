/*
 * Converts page-setup values between the workbook's terms and the engine's: paper codes to
 * portrait sizes in 1/100 mm and back within a small slack, points to 1/100 mm and back, and
 * print-title texts into the "$first:$last" form. Both title functions go through titleParts,
 * which builds one pattern from a per-kind part pattern. For columns, columnNumber turns the
 * letters into a number so the range can be checked against the 97-2003 sheet limits.
 */
#include "platform/office/PageSettings.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace kx::office {

namespace {

struct Paper {
    int code;
    PaperSize size;
};

// Sizes are stored portrait, width below height; paperSizeOf searches this table by code and
// paperCodeOf by size.
const Paper kPapers[] = {
    {1, {21590, 27940}},   // Letter
    {5, {21590, 35560}},   // Legal
    {8, {29700, 42000}},   // A3
    {9, {21000, 29700}},   // A4
    {11, {14800, 21000}},  // A5
    {12, {25700, 36400}},  // B4 (JIS)
    {13, {18200, 25700}},  // B5 (JIS)
};

// The engine keeps sizes in whole 1/100 mm and some filters round them on the way.
constexpr int kPaperSlack = 20;

// Rows or columns "first:last" from a text of one or two parts, each with or
// without "$"; pattern is one part.
std::optional<std::pair<QString, QString>> titleParts(const QString& text, const QString& part) {
    // Both %1 are filled with the same part pattern; the case-insensitive option lets "a:b" match,
    // and the captures are upper-cased below.
    static const QString shape = QStringLiteral("^\\$?(%1)(?::\\$?(%1))?$");
    const QRegularExpression re(shape.arg(part), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString first = m.captured(1).toUpper();
    // A single part stands for both ends: "$3" gives ("3", "3").
    const QString last = m.captured(2).isEmpty() ? first : m.captured(2).toUpper();
    return std::make_pair(first, last);
}

int columnNumber(const QString& letters) {
    int n = 0;
    for (const QChar c : letters) {
        // Base 26 with A as 1: "AB" is 1*26+2 = 28. Past the limit it returns just over it, so the
        // caller's check refuses it.
        n = n * 26 + (c.unicode() - u'A' + 1);
        if (n > kXlsMaxCols) return kXlsMaxCols + 1;
    }
    return n;
}

}  // namespace

std::optional<PaperSize> paperSizeOf(int code) {
    for (const Paper& p : kPapers)
        if (p.code == code) return p.size;
    return std::nullopt;
}

std::optional<int> paperCodeOf(int width, int height) {
    // Either orientation matches the portrait entry: 29700 x 21000 becomes w 21000, h 29700, which
    // gives A4's code 9.
    const int w = std::min(width, height), h = std::max(width, height);
    for (const Paper& p : kPapers)
        if (std::abs(p.size.width - w) <= kPaperSlack && std::abs(p.size.height - h) <= kPaperSlack)
            return p.code;
    return std::nullopt;
}

// One point is 2540/72 hundredths of a mm: 36 pt gives 1270.
int pointsToHmm(double points) { return int(std::lround(points * 2540.0 / 72.0)); }
double hmmToPoints(int hmm) { return hmm * 72.0 / 2540.0; }

std::optional<QString> normalTitleRows(const QString& text) {
    // An empty text means "no titles" and differs from nothing, which means the text was refused.
    if (text.trimmed().isEmpty()) return QString();
    const auto parts = titleParts(text, QStringLiteral("[0-9]{1,6}"));
    if (!parts) return std::nullopt;
    const int first = parts->first.toInt(), last = parts->second.toInt();
    // Refuses row 0 and reversed ranges ("5:3"); "7" becomes "$7:$7".
    if (first < 1 || last < first || last > kXlsMaxRows) return std::nullopt;
    return QStringLiteral("$%1:$%2").arg(first).arg(last);
}

std::optional<QString> normalTitleColumns(const QString& text) {
    if (text.trimmed().isEmpty()) return QString();
    const auto parts = titleParts(text, QStringLiteral("[A-Za-z]{1,3}"));
    if (!parts) return std::nullopt;
    const int first = columnNumber(parts->first), last = columnNumber(parts->second);
    if (first < 1 || last < first || last > kXlsMaxCols) return std::nullopt;
    // The upper-cased letters go out as read: "a:c" becomes "$A:$C".
    return QStringLiteral("$%1:$%2").arg(parts->first, parts->second);
}

}  // namespace kx::office
