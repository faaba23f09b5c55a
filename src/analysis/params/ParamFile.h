#pragma once
// The text file of the analysis parameter record: RKAV000.RKA in the data
// folder, and the ".T01" templates, which hold the same text. CP932, CR LF:
// a 71-line comment header, the value lines "[name]:0007:value" in a fixed
// order, then "[END]". Files written by older versions must stay readable and
// the other way round, so the layout is fixed.

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFolder.h"

#include <QString>
#include <QStringList>

namespace kx {

// strFcd "WRT" writes the record to path, "RED" reads it from path. An empty
// path means RKAV000.RKA in the data folder and is replaced by that path.
// result is "OK" or "NG"; every failure has shown its message. A failed read
// leaves the record as it was; a failed write leaves an existing file as it was.
// Any other strFcd is a programming error: the message is shown and the program ends.
void SP_FileIo_Syori(const QString& strFcd, QString& path, QString& result, typAnalysisParam& p);
inline void SP_FileIo_Syori(const QString& strFcd, QString& path, QString& result) {
    SP_FileIo_Syori(strFcd, path, result, analysisParam());
}

// RKAV000.RKA in the data folder: the record as the steps hand it on.
QString paramFilePath();

// The value lines of the record in file order, without the comment line.
QStringList paramValueLines(const typAnalysisParam& p);

// Applies the defaults and then the lines (comments already removed) to the record.
void applyParamLines(const QStringList& lines, typAnalysisParam& p);

}  // namespace kx
