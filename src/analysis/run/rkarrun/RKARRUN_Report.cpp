#include "analysis/run/rkarrun/RKARRUN_Report.h"

#include "analysis/run/frame/RunReport.h"

namespace kx::rkarrun {

// The RFM report: built, saved, handed back to RKADFMT and opened; never returns.
void SP_Xls_Report(const QString& table) { run::runReportStep(scoring::RunKind::Rfm, table); }

}  // namespace kx::rkarrun
