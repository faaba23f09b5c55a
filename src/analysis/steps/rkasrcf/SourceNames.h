#pragma once
// What the source-file step does without its window: which data formats it
// can hand on, and the sheet names of a workbook taken into the record.

#include "analysis/params/AnalysisParam.h"

#include <QString>

namespace kx::rkasrcf {

// Empty when the data format has a next step ("1" workbook, "2" CSV), else
// the message that refuses it.
QString SP_Format_Chk(const QString& format);

// Reads the sheet names of the workbook into side's names and count of the
// record, replacing all 255 entries so no name of an earlier book is left
// above the new count. When the book does not open, the record is left as
// it was and the message naming the book comes back; empty otherwise.
QString SP_Sheets_Take(const QString& bookPath, int side, typAnalysisParam& record);

}  // namespace kx::rkasrcf
