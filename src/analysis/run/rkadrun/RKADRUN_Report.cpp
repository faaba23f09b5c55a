#include "rkadrun/RKADRUN_Report.h"

namespace kx::rkadrun {

// The workbook is not written yet: the run returns, and the frame closes the
// database and hands back to RKADFMT.
void SP_Xls_Report(const QString& /*table*/) {}

}  // namespace kx::rkadrun
