/*
 * Names, builds and reads the system record whose layout SysRecord.h fixes. defaultRecord gives a
 * newly created folder its starting values. load copies the fields the programs read into SysCm;
 * SP_SysCm_Start calls it after opening the record.
 */
#include "shared/startup/SysRecord.h"

#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"

#include <cstring>

namespace kx::startup::sysrecord {

QString fileName(ProgramFamily family) {
    return family == ProgramFamily::Tools ? QStringLiteral("F0SysCmXAS.KXS")
                                          : QStringLiteral("F0SysCmRKA.KXS");
}

QByteArray defaultRecord(ProgramFamily family, const QString& folder) {
    // Everything up to the second filler is blank text unless set below.
    QByteArray rec(kLength, '\0');
    // Bytes 0 to 1176 become blanks and the rest stays zero. The two int16 fields then overwrite
    // bytes 0 to 3, so those bytes hold numbers, not blanks.
    std::memset(rec.data(), ' ', kSysFill2);
    records::setInt16(rec, kDebugMode, 2);
    records::setInt16(rec, kStartChk, 1);
    records::setFixedText(rec, kOutDev, kOutDevW, u"LPT");
    records::setFixedText(rec, kDataFolderRec, kDataFolderRecW, folder);
    rec[kReserve15] = '1';
    // A zero byte here loads as an empty strAnaKind, because SP_Trim drops NUL.
    if (family == ProgramFamily::Analysis) rec[kAnaKind] = '\0';
    return rec;
}

void load(const QByteArray& rec, ProgramFamily family) {
    SysCm::intDebugMode = records::int16At(rec, kDebugMode);
    SysCm::intStartChk = records::int16At(rec, kStartChk);
    SysCm::strOutDev = SP_Trim(records::fixedText(rec, kOutDev, kOutDevW));
    SysCm::strExitProg = SP_Trim(records::fixedText(rec, kExitProg, kExitProgW));
    SysCm::strScreenSide = SP_Trim(records::fixedText(rec, kScreenSide, kScreenSideW));
    SysCm::strAnaKind =
        family == ProgramFamily::Analysis ? SP_Trim(records::fixedText(rec, kAnaKind, 1)) : QString();
}

}  // namespace kx::startup::sysrecord
