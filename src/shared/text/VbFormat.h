#pragma once
// The number and date formatting used everywhere in the suite, with the format
// texts its files and screens have always used: "0000" (leading zeros),
// "##,###" and "#,##0" (digit grouping; "##,###" shows nothing for 0),
// "0.0", and dates such as "YYYY/MM/DD", "YYYYMMDD", "HH:MM:SS".

#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstdint>

namespace kx {

// A number formatted with a numeric format text (digit placeholders 0 and #,
// grouping comma, decimal point; other characters copied). Halves round away from zero.
QString vbFormat(double value, const QString& format);
// The same for whole numbers, exact over the whole 64-bit range.
QString vbFormatInteger(std::int64_t value, const QString& format);
template <std::integral T>
QString vbFormat(T value, const QString& format) {
    return vbFormatInteger(static_cast<std::int64_t>(value), format);
}

// A date and time formatted with a date format text: yyyy, yy, m/mm (month, or
// minutes right after an hour), d/dd, h/hh, n/nn, s/ss; letters in either case.
QString vbFormatDate(const QDateTime& dateTime, const QString& format);
QString vbFormatDate(const QDate& date, const QString& format);

// The number as the classic Str function writes it: a leading blank for a
// number that is not negative, no leading zero before the point (" .5").
QString vbStr(double value);
QString vbStr(std::int64_t value);

}  // namespace kx
