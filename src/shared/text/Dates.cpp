/*
 * Decides what the suite accepts as a date and converts between its date forms. parseDate and
 * parseYmd8 both end by requiring a real calendar date through QDate. The SP_Hizk routines build
 * on them to check input, insert slashes and produce YYYYMMDD ranges from the app clock,
 * formatting through vbFormatDate.
 */
#include "shared/text/Dates.h"

#include "platform/app/Clock.h"
#include "shared/text/VbFormat.h"

namespace kx {
namespace {

bool asciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Reads 1..maxLen ASCII digits at i.
std::optional<int> digitsAt(QStringView t, qsizetype& i, int minLen, int maxLen) {
    int v = 0, len = 0;
    while (i < t.size() && len < maxLen && asciiDigit(t[i])) {
        v = v * 10 + (t[i].unicode() - '0');
        ++i;
        ++len;
    }
    if (len < minLen) return std::nullopt;
    if (i < t.size() && asciiDigit(t[i])) return std::nullopt;  // too many digits
    return v;
}

// The hour takes one or two digits, minutes and seconds exactly two: 9:05 passes, while 9:5 and
// 24:00 fail. Absent seconds leave s at 0, so the range test still holds.
bool validTime(QStringView t) {
    qsizetype i = 0;
    auto h = digitsAt(t, i, 1, 2);
    if (!h || i >= t.size() || t[i] != QChar(':')) return false;
    ++i;
    auto m = digitsAt(t, i, 2, 2);
    if (!m) return false;
    std::optional<int> s = 0;
    if (i < t.size()) {
        if (t[i] != QChar(':')) return false;
        ++i;
        s = digitsAt(t, i, 2, 2);
        if (!s) return false;
    }
    return i == t.size() && *h < 24 && *m < 60 && *s < 60;
}

}  // namespace

std::optional<QDate> parseDate(QStringView raw) {
    QStringView t = raw.trimmed();
    qsizetype i = 0;
    auto y = digitsAt(t, i, 4, 4);
    if (!y || i >= t.size()) return std::nullopt;
    const QChar sep = t[i];
    const bool kanji = sep == QChar(0x5E74);  // 年
    if (!kanji && sep != QChar('/') && sep != QChar('-') && sep != QChar('.')) return std::nullopt;
    ++i;
    auto m = digitsAt(t, i, 1, 2);
    if (!m || i >= t.size()) return std::nullopt;
    // The second separator must repeat the first, so a slash followed by a hyphen fails; the kanji
    // form needs 月 here instead.
    if (t[i] != (kanji ? QChar(0x6708) : sep)) return std::nullopt;  // 月
    ++i;
    auto d = digitsAt(t, i, 1, 2);
    if (!d) return std::nullopt;
    if (kanji) {
        if (i >= t.size() || t[i] != QChar(0x65E5)) return std::nullopt;  // 日
        ++i;
    }
    // The time is only validated and plays no part in the returned date.
    if (i < t.size()) {
        if (t[i] != QChar(' ')) return std::nullopt;
        if (!validTime(t.mid(i + 1))) return std::nullopt;
    }
    // Up to here only digit counts were checked, so month 13, or day 31 of a 30-day month, is
    // refused here.
    QDate date(*y, *m, *d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> parseYmd8(QStringView t) {
    if (t.size() != 8) return std::nullopt;
    for (QChar c : t)
        if (!asciiDigit(c)) return std::nullopt;
    QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// n = -2 gives the first of the month two months back and n = 1 the first of next month, so from
// can lie after to.
void SP_Hizk_Period(int n, QString& from, QString& to) {
    const QDate today = app::today();
    QDate d(today.year(), today.month(), 1);
    if (n != 0) d = d.addMonths(n);
    from = vbFormatDate(d, QStringLiteral("YYYYMMDD"));
    to = vbFormatDate(today, QStringLiteral("YYYYMMDD"));
}

void SP_Hizk_Chk(const QString& text, QString& formatted, QString& result) {
    if (auto d = parseDate(text)) {
        formatted = vbFormatDate(*d, QStringLiteral("YYYYMMDD"));
        result = QStringLiteral("OK");
    } else if (parseYmd8(text)) {
        formatted = text;
        result = QStringLiteral("OK");
    } else {
        result = QStringLiteral("NG");
    }
}

QString SP_Hizk_Slash(const QString& ymd) {
    auto leadingValue = [](QStringView s) {
        long long v = 0;
        for (QChar c : s) {
            if (!asciiDigit(c)) break;
            v = v * 10 + (c.unicode() - '0');
            if (v > 1000000000000LL) break;
        }
        return v;
    };
    // Only the leading run of digits counts, capped so it cannot overflow. For 00000101 the month
    // and day are kept but the 0000 year becomes four blanks, giving four blanks then /01/01.
    if (leadingValue(ymd) == 0) return QString(10, QChar(' '));
    QString y = ymd.left(4);
    if (leadingValue(y) == 0) y = QString(4, QChar(' '));
    return y + QChar('/') + ymd.mid(4, 2) + QChar('/') + ymd.mid(6, 2);
}

QString SP_Hizk_Format(const QString& text) {
    if (auto d = parseDate(text)) return vbFormatDate(*d, QStringLiteral("YYYY/MM/DD"));
    return text;
}

}  // namespace kx
