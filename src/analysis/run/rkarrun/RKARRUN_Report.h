#pragma once
// The Excel report of the RFM run, built after the scoring from the work
// table and the tallies in kx::run::runState().

#include <QString>

namespace kx::rkarrun {

void SP_Xls_Report(const QString& table);

}  // namespace kx::rkarrun
