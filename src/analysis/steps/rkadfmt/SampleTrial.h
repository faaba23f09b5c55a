#pragma once
// The trial with the sample data beside the programs: the two sample
// workbooks copied into the user's documents folder, and the sample
// parameters of the analysis kind pointed at those copies and at the result
// name "サンプル_分析結果.xls" there. Without windows, so the menu makes its
// report sample with it too.

#include "analysis/params/AnalysisParam.h"

#include <QString>

namespace kx::rkadfmt {

inline const QString kSampleCustomers = QStringLiteral("サンプル_顧客情報");
inline const QString kSamplePurchases = QStringLiteral("サンプル_購買情報");
inline const QString kSampleResult = QStringLiteral("サンプル_分析結果.xls");

// "サンプルパラメータ1.EXL" for the decile kind "1", else "サンプルパラメータ2.EXL".
QString sampleParamFileName(const QString& kind);

// Copies both workbooks (each written whole over an earlier copy) and reads
// the kind's sample parameters into p with the names of the trial. Empty when
// done; otherwise the message to show (the parameter reader has shown its own
// before), and p is unchanged.
QString SP_Sample_Prepare(const QString& programFolder, const QString& kind, typAnalysisParam& p);

}  // namespace kx::rkadfmt
