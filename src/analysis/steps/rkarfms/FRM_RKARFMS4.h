#pragma once
// The threshold adjuster: the fifteen thresholds again, with buttons that
// move ranks 5 to 2 of a measure up or down at once; "F12:前画面" carries
// the texts back to the parameter screen.

#include "analysis/steps/rkarfms/SubScreen.h"
#include "analysis/steps/rkarfms/ThresholdBoxes.h"

#include <array>

class QGroupBox;

namespace kx::rkarfms {

class FRM_RKARFMS4 : public SubScreen {
    Q_OBJECT
public:
    explicit FRM_RKARFMS4(QWidget* parent);

    QGroupBox* Frame1;
    ThresholdBoxes boxes;
    std::array<QPushButton*, 13> Command{};  // [1..12]
    QWidget* picRUN;

    QWidget* firstFocus() const override;
};

}  // namespace kx::rkarfms
