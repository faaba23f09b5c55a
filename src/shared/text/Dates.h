#pragma once
// What counts as a date, once for the whole suite: a four-digit year, a month
// and a day separated by "/", "-" or ".", or written "YYYY年M月D日", optionally
// followed by a blank and a time ("10:30" or "10:30:15"), forming a real
// calendar date. Nothing else is a date (not "5/1", not a time alone, not a
// product code, not eight digits).

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kx {

std::optional<QDate> parseDate(QStringView text);

// Eight digits YYYYMMDD that form a real calendar date.
std::optional<QDate> parseYmd8(QStringView text);

// from := the first day of the month n months away from this month; to := today; both "YYYYMMDD".
void SP_Hizk_Period(int n, QString& from, QString& to);

// "OK" with formatted := "YYYYMMDD" for a date or eight digits forming a real
// calendar date; "NG" otherwise, formatted untouched.
void SP_Hizk_Chk(const QString& text, QString& formatted, QString& result);

// "YYYYMMDD" as "YYYY/MM/DD"; 10 blanks when its leading digits are 0.
QString SP_Hizk_Slash(const QString& ymd);

// "YYYY/MM/DD" when the text is a date, else the text unchanged.
QString SP_Hizk_Format(const QString& text);

}  // namespace kx
