#include "rkarrun/RKARRUN_Report.h"

#include "analysis/run/DaoRoutines.h"
#include "analysis/run/RunFrame.h"

namespace kx::rkarrun {

// The workbook is not written yet: the run closes its database and returns,
// and the frame hands back to RKADFMT.
void SP_Xls_Report(const QString& /*table*/) {
    run::SP_Dao_DbClose(run::runState().dbWork);
}

}  // namespace kx::rkarrun
