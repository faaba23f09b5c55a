#include "analysis/scoring/RunProgress.h"

#include "shared/text/VbFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kx::scoring {

namespace {
int gCalls = 0;

// A count display lets pending events run (the window repaints and takes its
// input) at most about 20 times a second: letting them run is what a display
// costs, and a long import reaches a display every few microseconds. A count
// shown in between is already in its label and is painted by the next run.
constexpr qint64 kEventsEveryMs = 50;
QElapsedTimer gSinceEvents;

void runEvents(bool atOnce) {
    if (!atOnce && gSinceEvents.isValid() && gSinceEvents.elapsed() < kEventsEveryMs) return;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    gSinceEvents.start();
}
}  // namespace

void showCount(PhaseLines& lines, int line, std::int64_t count, bool atOnce) {
    lines.showText(line, vbFormat(count, QStringLiteral("##,##0")));
    runEvents(atOnce);
}

void SP_Count_Disp(PhaseLines& lines, int line, std::int64_t count, int every) {
    ++gCalls;
    if (gCalls == every || every == 0) {
        gCalls = 0;
        showCount(lines, line, count, every == 0);
    }
}

void resetCountDisp() {
    gCalls = 0;
    gSinceEvents.invalidate();
}

}  // namespace kx::scoring
