#include "analysis/scoring/RunProgress.h"

#include "shared/text/VbFormat.h"

#include <QCoreApplication>

namespace kx::run {

namespace {
int gCalls = 0;
}

void showCount(PhaseLines& lines, int line, std::int64_t count) {
    lines.showText(line, vbFormat(static_cast<double>(count), QStringLiteral("##,##0")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void SP_Count_Disp(PhaseLines& lines, int line, std::int64_t count, int every) {
    ++gCalls;
    if (gCalls == every || every == 0) {
        gCalls = 0;
        showCount(lines, line, count);
    }
}

void resetCountDisp() {
    gCalls = 0;
}

}  // namespace kx::run
