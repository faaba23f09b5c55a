#pragma once
// What the decile report contains, as the output step shows it: the values
// sheet with its chart kind, and the customer list with its order and
// deciles. Read from the record by exact one-character values, stored back
// over reset fields; the customer columns are the frame's ColumnChoice.

#include "analysis/params/AnalysisParam.h"

#include <array>

namespace kx::rkadout {

inline constexpr int kShownDeciles = 10;
inline constexpr int kChartKinds = 6;

struct DecileChoices {
    bool values = false;                        // strSprDeslBun
    int chart = 1;                              // strSprDeslGrf, 1 .. 6
    bool list = false;                          // strSprDeslKit
    bool byMember = false;                      // strSprDeslSrt "1"; otherwise decile order
    std::array<bool, kShownDeciles> deciles{};  // strSprDecRotP(1 .. 10)
};

// A field holding anything but the exact expected text leaves the default.
DecileChoices choicesFromRecord(const typAnalysisParam& p);
// Resets the fields the step owns, then sets them; deciles 11 .. 100 stay.
void storeChoices(const DecileChoices& c, typAnalysisParam& p);

}  // namespace kx::rkadout
