#pragma once
// The record XASNOMC.PRM (typMacroOffPrm): the name box and the 96 recent
// books as blank-padded CP932 fields of 255 bytes, then a filler; every byte
// no field covers is kept as read.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kx::xasnomc {

inline constexpr int kFieldWidth = 255;
inline constexpr int kCurBookOffset = 0;
inline constexpr int kRecentSlots = 96;
// Slot i (1 to 96) lies at kFieldWidth * i.
inline constexpr int kFillerOffset = kFieldWidth * (kRecentSlots + 1);

struct MacroOffScreen {
    QString curBook;     // trimmed
    QStringList recent;  // the non-empty slots, trimmed, slot 1 first
};

MacroOffScreen readMacroOffPrm(const QByteArray& rec);

// The recent-list rule: strCurBook takes the box text as typed; slot 1 the
// trimmed current book; list entry i slot i + 1, unless it is the current
// book (exact comparison) or past the 95th. A text CP932 cannot hold whole
// in its field is stored as a blank field.
void writeMacroOffPrm(QByteArray& rec, const QString& boxText, const QStringList& list);

}  // namespace kx::xasnomc
