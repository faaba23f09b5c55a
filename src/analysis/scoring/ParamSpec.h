#pragma once
// What the runs take from the analysis parameter record, resolved once.

#include "analysis/params/AnalysisParam.h"
#include "analysis/scoring/Import.h"
#include "analysis/scoring/RfmScore.h"

namespace kx::scoring {

// The column position of a field: the stored position when it is a column
// the import can read (1..255), else the first column of the side whose title
// equals the title (in the record p), else 0.
int columnPosition(const typAnalysisParam& p, const QString& storedPosition, const QString& title, int side);

// The import's settings. The stored column positions decide which column is
// read, so where two columns share a title the one the user picked is used;
// output columns come once per distinct position.
ImportSpec importSpecFrom(const typAnalysisParam& p, RunKind kind, const SourceStrings& workFiles);

RfmSettings rfmSettingsFrom(const typAnalysisParam& p);

}  // namespace kx::scoring
