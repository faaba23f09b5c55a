#include "analysis/run/rkadrun/RKADRUN_Report.h"

#include "analysis/run/frame/RunReport.h"

namespace kx::rkadrun {

// The decile report: built, saved, handed back to RKADFMT and opened; never returns.
void SP_Xls_Report(const QString& table) { run::runReportStep(scoring::RunKind::Decile, table); }

}  // namespace kx::rkadrun
