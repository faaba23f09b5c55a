#include "analysis/scoring/RunProgress.h"

#include "shared/text/VbFormat.h"

#include <QCoreApplication>
#include <QLabel>

namespace kx::run {

namespace {
int gCalls = 0;
}

void showCount(QLabel* label, std::int64_t count) {
    if (label)
        label->setText(vbFormat(static_cast<double>(count), QStringLiteral("##,##0")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void SP_Count_Disp(QLabel* label, std::int64_t count, int every) {
    ++gCalls;
    if (gCalls == every || every == 0) {
        gCalls = 0;
        showCount(label, count);
    }
}

void resetCountDisp() {
    gCalls = 0;
}

}  // namespace kx::run
