/*
 * Reads and writes the menu's settings record, kPrmLength (4) bytes long: a 3-byte tab field and a
 * 1-byte picture field. Both read and write start from readRecordBytes, so an unreadable file acts
 * as a blank record. fieldNumber and backPictureIndex turn the stored text into the numbers the
 * menu uses.
 */
#include "launcher/rkamenu/MenuPrm.h"

#include "shared/records/RecordFile.h"
#include "shared/startup/SysCm.h"

#include <QByteArray>

namespace kx::rkamenu {

QString menuPrmPath() { return SysCm::strDataFolder + QStringLiteral("RKAMENU.PRM"); }

int fieldNumber(QStringView field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    int value = 0;
    // For example " 12x" reads as 12 and "abc" reads as 0; digits stop at the first non-digit.
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i)
        value = value * 10 + (field[i].unicode() - u'0');
    return value;
}

int backPictureIndex(int stored) { return stored >= 1 && stored <= 6 ? stored : 6; }

namespace {

QByteArray readRecordBytes(const QString& path) {
    QByteArray rec;
    if (records::readRecord(path, kPrmLength, rec) == records::ReadResult::Unreadable)
        rec = QByteArray(kPrmLength, ' ');
    return rec;
}

}  // namespace

typMenuPrm readMenuPrm(const QString& path) {
    const QByteArray rec = readRecordBytes(path);
    return {records::fixedText(rec, kLastTabOffset, kLastTabWidth),
            records::fixedText(rec, kBackPicOffset, kBackPicWidth)};
}

bool writeMenuPrm(const QString& path, const QString* strLastTab, const QString& strBackPic) {
    // The existing bytes are read first, so that a null strLastTab writes the stored tab bytes
    // back unchanged.
    QByteArray rec = readRecordBytes(path);
    if (strLastTab) records::setFixedText(rec, kLastTabOffset, kLastTabWidth, *strLastTab);
    records::setFixedText(rec, kBackPicOffset, kBackPicWidth, strBackPic);
    return records::writeRecord(path, rec);
}

}  // namespace kx::rkamenu
