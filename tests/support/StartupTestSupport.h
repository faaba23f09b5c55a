#pragma once
// Shared by the start-up tests: program-wide values back to a known state,
// and messages written to stderr so a death test can match the message of a
// program that ended.

#include "platform/ui/MessageBox.h"
#include "shared/startup/SysCm.h"

#include <cstdio>

namespace kx::test {

inline void resetSysCm() {
    SysCm::strPgmKind.clear();
    SysCm::strDataFolder.clear();
    SysCm::strXasFolder.clear();
    SysCm::intDebugMode = SysCm::intStartChk = 0;
    SysCm::strOutDev.clear();
    SysCm::strExitProg.clear();
    SysCm::strScreenSide.clear();
    SysCm::strAnaKind.clear();
    SysCm::family = ProgramFamily::Analysis;
}

inline void messagesToStderr() {
    ui::setMessageHandler([](const ui::Message& m) {
        std::fputs(("MESSAGE[" + m.text.toUtf8() + "]").constData(), stderr);
        return ui::Answer::Ok;
    });
}

}  // namespace kx::test
