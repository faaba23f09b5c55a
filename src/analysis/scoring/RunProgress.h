#pragma once
// What the import and the scoring need of a run's progress window: open the
// next phase line, and show counts on its count label now and then.

#include <QString>
#include <cstdint>

class QLabel;

namespace kx::run {

class PhaseLines {
public:
    virtual ~PhaseLines() = default;
    // Opens the next line with the phase text and an empty count; returns its
    // count label (nullptr when the window has no line left).
    virtual QLabel* openLine(const QString& phaseText) = 0;
};

// Shows count formatted "##,##0" on the label on every every-th call (at once
// when every is 0) and lets pending events run. One call counter for the
// whole program, never reset by a new phase.
void SP_Count_Disp(QLabel* label, std::int64_t count, int every);
// The count shown at once, as the phases do at their end.
void showCount(QLabel* label, std::int64_t count);
// Back to a fresh program (tests only).
void resetCountDisp();

}  // namespace kx::run
