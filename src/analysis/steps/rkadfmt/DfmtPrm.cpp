/*
 * Reads and writes the fixed 4096-byte record of RKADFMT.PRM. The reader takes only byte 0. The
 * writer first reads the existing record so that only its three fields change. prmPath appends the
 * file name directly to the data folder.
 */
#include "analysis/steps/rkadfmt/DfmtPrm.h"

#include "shared/records/RecordFile.h"

namespace kx::rkadfmt {

QString prmPath(const QString& dataFolder) { return dataFolder + QStringLiteral("RKADFMT.PRM"); }

QString readSavedFormat(const QString& path) {
    QByteArray rec;
    if (records::readRecord(path, kPrmLength, rec, '\0') == records::ReadResult::Unreadable) return {};
    // A zero byte at offset 0, as in a zero-filled record, reads as an empty string, not as one
    // character.
    return rec.at(kFormatOffset) == '\0' ? QString() : records::fixedText(rec, kFormatOffset, 1);
}

bool writeScreenState(const QString& path, const QString& format, const QString& mode,
                      const QString& tmpName) {
    QByteArray rec;
    // An unreadable file is replaced as a new one would be: its filler is lost with it.
    records::readRecord(path, kPrmLength, rec, '\0');
    // A record of any other size is replaced by 4096 zero bytes, so all three writes below land
    // inside the record.
    if (rec.size() != kPrmLength) rec = QByteArray(kPrmLength, '\0');
    records::setFixedText(rec, kFormatOffset, 1, format);
    records::setFixedText(rec, kModeOffset, 1, mode);
    records::setFixedText(rec, kTmpNameOffset, kTmpNameWidth, tmpName);
    return records::writeRecord(path, rec);
}

}  // namespace kx::rkadfmt
