/*
 * Formats numbers and dates from format texts. parseFormat splits a numeric format into its
 * literal prefix and suffix and the rules its placeholders set. vbFormat and vbFormatInteger turn
 * the value into a sign, a string of whole digits and a string of decimals, and compose applies
 * the rules in one place: trimming optional decimals, zero padding, grouping and the sign.
 * vbFormatDate walks the format in runs of one letter, and vbStr writes numbers with a leading
 * blank in place of a sign.
 */
#include "shared/text/VbFormat.h"

#include <cmath>
#include <optional>

namespace kx {

namespace {

// A numeric format text taken apart: literal text around the placeholders,
// the integer part's grouping and zeros, the decimals shown.
struct NumberFormat {
    // Literal text before the first and after the last placeholder; a '.' or ',' outside that span
    // stays literal here.
    QString prefix, suffix;
    bool grouping = false;
    bool point = false;
    // Count of '0' placeholders from the first '0' of the integer part on: "0000" gives 4, "#,##0"
    // gives 1, "##,###" gives 0.
    int minInt = 0;
    // decimals counts the placeholders after the point, and minDecimals is the position of the
    // last '0' among them: "0.0#" gives 2 and 1.
    int decimals = 0, minDecimals = 0;
};

std::optional<NumberFormat> parseFormat(const QString& format) {
    // Locate the digit placeholders: literal text before the first and after the last is kept.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        QChar c = format[i];
        if (c == QChar('0') || c == QChar('#')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // Without a placeholder the callers hand the format back unchanged.
    if (first < 0) return std::nullopt;
    // Literal '.' or ',' directly around the placeholders belong to the number.
    NumberFormat f;
    const QString body = format.mid(first, last - first + 1);
    f.prefix = format.left(first);
    f.suffix = format.mid(last + 1);
    const qsizetype point = body.indexOf(QChar('.'));
    f.point = point >= 0;
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    f.grouping = intPart.contains(QChar(','));
    // When the integer part has no '0', mid(size) is empty and minInt stays 0.
    for (QChar c :
         intPart.mid(intPart.indexOf(QChar('0')) < 0 ? intPart.size() : intPart.indexOf(QChar('0'))))
        if (c == QChar('0')) ++f.minInt;
    for (QChar c : fracPart) {
        if (c == QChar('0') || c == QChar('#')) ++f.decimals;
        if (c == QChar('0')) f.minDecimals = f.decimals;
    }
    return f;
}

// The number from its whole digits (empty for 0) and its decimals (exactly
// f.decimals digits).
QString compose(const NumberFormat& f, bool negative, QString digits, QString frac) {
    // Only the optional decimals lose their zeros: with "0.0#", frac "50" becomes "5", while
    // "0.00" keeps "50".
    while (frac.size() > f.minDecimals && frac.endsWith(QChar('0')))
        frac.chop(1);
    // Zero arrives as empty digits, so "##,###" shows nothing for it, and "0000" with 7 gives
    // "0007".
    if (digits.size() < f.minInt) digits = digits.rightJustified(f.minInt, QChar('0'));
    if (f.grouping && digits.size() > 3) {
        // Commas go in from the right, and each insert leaves the positions to its left untouched:
        // "1234567" gets one at 4, then one at 1, giving "1,234,567".
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QChar(','));
    }
    QString number = digits;
    // The point is written even when every decimal was trimmed, so "0.#" with 3 gives "3.".
    if (f.point) number += QChar('.') + frac;
    // The minus is dropped only when nothing but the literals is left: -0.4 with "##,###" rounds
    // to no digits and gives "".
    const bool isZero = digits.isEmpty() && frac.isEmpty();
    return (negative && !isZero ? QStringLiteral("-") : QString()) + f.prefix + number + f.suffix;
}

}  // namespace

QString vbFormat(double value, const QString& format) {
    const std::optional<NumberFormat> f = parseFormat(format);
    if (!f) return format;
    const bool negative = value < 0;
    // Rounding the scaled value once lets a carry reach the whole part: 9.96 with "0.0" gives a =
    // 100, whole = 10 and a remainder of 0, so the result is "10.0".
    const double scale = std::pow(10.0, f->decimals);
    double a = std::round(std::fabs(value) * scale);  // halves away from zero
    const double whole = std::floor(a / scale);
    QString frac;
    // The remainder is padded back to f->decimals digits: 1.05 with "0.00" leaves a remainder of
    // 5, written "05".
    if (f->decimals > 0)
        frac = QString::number(static_cast<long long>(a - whole * scale))
                   .rightJustified(f->decimals, QChar('0'));
    // whole is printed with 'f' and no decimals, so large values come out as plain digits rather
    // than in exponent form.
    return compose(*f, negative, whole == 0 ? QString() : QString::number(whole, 'f', 0), frac);
}

QString vbFormatInteger(std::int64_t value, const QString& format) {
    const std::optional<NumberFormat> f = parseFormat(format);
    if (!f) return format;
    // The magnitude in unsigned form, so the smallest value has one too.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Whole numbers get an all-zero fraction of the full width, and compose trims it down to
    // minDecimals.
    return compose(*f, value < 0, magnitude == 0 ? QString() : QString::number(magnitude),
                   QString(f->decimals, QChar('0')));
}

QString vbFormatDate(const QDateTime& dt, const QString& format) {
    QString out;
    const QString f = format;
    // lastWasHour carries across runs, and only y, m, d, n and s clear it. Separators and other
    // literals leave an hour in force, so "HH:MM" reads MM as minutes while "YYYY/MM" reads it as
    // the month.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        // run is the length of a stretch of one letter, case ignored: "YYYY" gives 4, "Mm" gives
        // 2.
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        auto two = [](int v) { return QString::number(v).rightJustified(2, QChar('0')); };
        if (c == QChar('y')) {
            // Three or more letters give the full year padded to four digits; one or two give its
            // last two digits, zero padded.
            out += run >= 3 ? QString::number(dt.date().year()).rightJustified(4, QChar('0'))
                            : two(dt.date().year() % 100);
            lastWasHour = false;
        } else if (c == QChar('m')) {
            const int v = lastWasHour ? dt.time().minute() : dt.date().month();
            // Any run of two or more prints two digits, so "mmm" gives no month name.
            out += run >= 2 ? two(v) : QString::number(v);
            lastWasHour = false;
        } else if (c == QChar('d')) {
            out += run >= 2 ? two(dt.date().day()) : QString::number(dt.date().day());
            lastWasHour = false;
        } else if (c == QChar('h')) {
            out += run >= 2 ? two(dt.time().hour()) : QString::number(dt.time().hour());
            lastWasHour = true;
        } else if (c == QChar('n')) {
            out += run >= 2 ? two(dt.time().minute()) : QString::number(dt.time().minute());
            lastWasHour = false;
        } else if (c == QChar('s')) {
            out += run >= 2 ? two(dt.time().second()) : QString::number(dt.time().second());
            lastWasHour = false;
        } else {
            // A separator keeps "hh:mm" reading as hours and minutes.
            out += f.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString vbFormatDate(const QDate& date, const QString& format) {
    // The time is midnight, so hour, minute and second fields print 0.
    return vbFormatDate(QDateTime(date, QTime(0, 0)), format);
}

QString vbStr(std::int64_t value) {
    // 5 gives " 5" and -5 gives "-5".
    return value < 0 ? QString::number(value) : QChar(' ') + QString::number(value);
}

QString vbStr(double value) {
    // Whole values below 1e15 take the integer path, so 3.0 gives " 3"; the bound keeps the cast
    // well inside the int64 range.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return vbStr(static_cast<std::int64_t>(value));
    // The magnitude is formatted with 15 significant digits and the sign is added back afterwards,
    // so the leading zero comes off negatives too: -0.5 gives "-.5".
    QString s = QString::number(std::fabs(value), 'g', 15);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

}  // namespace kx
