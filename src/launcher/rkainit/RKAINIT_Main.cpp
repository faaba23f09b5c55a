#include "launcher/rkainit/RKAINIT_Main.h"

#include "launcher/frame/SuiteSettings.h"
#include "launcher/rkainit/inst_sub_2.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/Form.h"

#include <QApplication>

namespace kx::rkainit {

int Main() {
    QApplication::setApplicationName(QStringLiteral("RKAINIT"));
    if (!launcher::firstStartDone()) {
        SysCm::strPgmKind = QStringLiteral("MN");
        SP_SysCm_Start(ProgramFamily::Analysis);
        // Set first, so a launcher that could not be made is not tried at every start.
        launcher::markFirstStartDone();
        SP_Desktop_Link();
        ui::letEventsRun(1);
    }
    SP_Shell_End(QStringLiteral("RKAGATE"));
    return 0;
}

}  // namespace kx::rkainit
