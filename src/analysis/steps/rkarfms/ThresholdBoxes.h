#pragma once
// The fifteen threshold boxes with their headings, unit texts and legend, as
// both the parameter screen and the threshold adjuster lay them out: rows R,
// F, M from the top, rank 5 at the left, the rank-1 boxes on light yellow.

#include "analysis/steps/rkarfms/RfmSettings.h"

#include <array>

class QWidget;

namespace kx::controls {
class ImText;
}

namespace kx::rkarfms {

struct ThresholdBoxes {
    std::array<controls::ImText*, 6> r{};  // [1..5]
    std::array<controls::ImText*, 6> f{};
    std::array<controls::ImText*, 6> m{};

    controls::ImText* box(Measure measure, int rank) const;
    std::array<RankTexts, 3> texts() const;
    void setTexts(const std::array<RankTexts, 3>& ranks) const;
};

// Where the controls beside the boxes begin inside their frame, in twips.
inline constexpr int kThresholdsRight = 8970;

// Builds the boxes inside frame; typingLimits by measure.
ThresholdBoxes buildThresholdBoxes(QWidget* frame, const std::array<int, 3>& typingLimits);

}  // namespace kx::rkarfms
