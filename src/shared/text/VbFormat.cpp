#include "shared/text/VbFormat.h"

#include <cmath>

namespace kx {

QString vbFormat(double value, const QString& format) {
    // Locate the digit placeholders: literal text before the first and after the last is kept.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        QChar c = format[i];
        if (c == QChar('0') || c == QChar('#')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return format;
    // Literal '.' or ',' directly around the placeholders belong to the number.
    const QString body = format.mid(first, last - first + 1);
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);

    const qsizetype point = body.indexOf(QChar('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPart.contains(QChar(','));
    int minInt = 0;
    for (QChar c :
         intPart.mid(intPart.indexOf(QChar('0')) < 0 ? intPart.size() : intPart.indexOf(QChar('0'))))
        if (c == QChar('0')) ++minInt;
    int decimals = 0, minDecimals = 0;
    for (QChar c : fracPart) {
        if (c == QChar('0') || c == QChar('#')) ++decimals;
        if (c == QChar('0')) minDecimals = decimals;
    }

    const bool negative = value < 0;
    const double scale = std::pow(10.0, decimals);
    double a = std::round(std::fabs(value) * scale);  // halves away from zero
    const double whole = std::floor(a / scale);
    QString frac;
    if (decimals > 0) {
        const auto f = static_cast<long long>(a - whole * scale);
        frac = QString::number(f).rightJustified(decimals, QChar('0'));
        while (frac.size() > minDecimals && frac.endsWith(QChar('0')))
            frac.chop(1);
    }
    QString digits = whole == 0 ? QString() : QString::number(whole, 'f', 0);
    if (digits.size() < minInt) digits = digits.rightJustified(minInt, QChar('0'));
    if (grouping && digits.size() > 3) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QChar(','));
    }
    QString number = digits;
    if (point >= 0) number += QChar('.') + frac;
    const bool isZero = digits.isEmpty() && frac.isEmpty();
    return (negative && !isZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString vbFormatDate(const QDateTime& dt, const QString& format) {
    QString out;
    const QString f = format;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        auto two = [](int v) { return QString::number(v).rightJustified(2, QChar('0')); };
        if (c == QChar('y')) {
            out += run >= 3 ? QString::number(dt.date().year()).rightJustified(4, QChar('0'))
                            : two(dt.date().year() % 100);
            lastWasHour = false;
        } else if (c == QChar('m')) {
            const int v = lastWasHour ? dt.time().minute() : dt.date().month();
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
    return vbFormatDate(QDateTime(date, QTime(0, 0)), format);
}

QString vbStr(std::int64_t value) {
    return value < 0 ? QString::number(value) : QChar(' ') + QString::number(value);
}

QString vbStr(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return vbStr(static_cast<std::int64_t>(value));
    QString s = QString::number(std::fabs(value), 'g', 15);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

}  // namespace kx
