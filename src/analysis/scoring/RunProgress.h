#pragma once
// What the import and the scoring need of a run's progress window: open the
// next phase line, and show counts on its count column now and then. The
// window stands behind this interface (a line number and a text), so the
// scoring needs no widgets.

#include <QString>
#include <cstdint>

namespace kx::scoring {

class PhaseLines {
public:
    virtual ~PhaseLines() = default;
    // Opens the next line with the phase text and an empty count; returns its
    // number, from 1 (0 when the window has no line left).
    virtual int openLine(const QString& phaseText) = 0;
    // Shows the text in the count column of the line (line 0: nowhere).
    virtual void showText(int line, const QString& text) = 0;
};

// Shows count formatted "##,##0" on the line on every every-th call (at once
// when every is 0) and lets pending events run, those of a display on every
// every-th call no more than about 20 times a second. One call counter for
// the whole program, never reset by a new phase.
void SP_Count_Disp(PhaseLines& lines, int line, std::int64_t count, int every);
// Shows the count and lets pending events run: at once (as the phases do at
// their end), or, for a count shown during a loop, when they are due.
void showCount(PhaseLines& lines, int line, std::int64_t count, bool atOnce = true);
// Back to a fresh program (tests only).
void resetCountDisp();

}  // namespace kx::scoring
