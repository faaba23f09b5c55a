#include "analysis/params/ParamFolder.h"

#include "analysis/params/AnalysisParam.h"
#include "shared/paths/Paths.h"
#include "shared/startup/SysCm.h"

namespace kx {

QString paramDataFolder() {
    // The start-up check sets the program's data folder; before it (tools and
    // tests that never start up) it is the same analysis data folder.
    return SysCm::strDataFolder.isEmpty() ? analysisDataFolder() : SysCm::strDataFolder;
}

void SP_WorkFile_Set() {
    const QString folder = paramDataFolder();
    strWrkFile()[1] = folder + QStringLiteral("RKAWRK1.$$$");
    strWrkFile()[2] = folder + QStringLiteral("RKAWRK2.$$$");
}

}  // namespace kx
