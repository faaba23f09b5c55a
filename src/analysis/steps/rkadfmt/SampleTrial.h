#pragma once
// The trial with the sample data beside the programs: the two sample
// workbooks copied into the user's documents folder, and the sample
// parameters of the analysis kind pointed at those copies and at the result
// name "サンプル_分析結果.xls" there. Without windows.

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/SampleFiles.h"

#include <QString>

namespace kx::rkadfmt {

inline const QString kSampleResult = QStringLiteral("サンプル_分析結果.xls");

// Copies both workbooks (each written whole over an earlier copy) and reads
// the kind's sample parameters into p with the names of the trial. Empty when
// done; otherwise the message to show (the parameter reader has shown its own
// before), and p is unchanged.
QString SP_Sample_Prepare(const QString& programFolder, const QString& kind, typAnalysisParam& p);

}  // namespace kx::rkadfmt
