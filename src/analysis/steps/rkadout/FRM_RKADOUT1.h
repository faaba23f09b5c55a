#pragma once
// The decile output step: the values sheet with the kind of its chart, and
// the decile customer list with its columns, order and deciles. F12 checks
// and stores them and hands over to the result-book step; ESC goes back to
// the field step without writing.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkadout/DecileChoices.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kx::steps {
class ChartPicture;
class ColumnLists;
}  // namespace kx::steps

namespace kx::rkadout {

class FRM_RKADOUT1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKADOUT1(QWidget* parent = nullptr);

    QGroupBox* Frame7;
    QCheckBox* chkDeslBun;
    QGroupBox* Frame2;
    std::array<QRadioButton*, kChartKinds + 1> optDeslGrf{};         // [1..6]
    std::array<steps::ChartPicture*, kChartKinds + 1> imgDeslGrf{};  // [1..6]
    QCheckBox* chkDeslKit;
    QGroupBox* Frame3;
    steps::ColumnLists* lists;
    QGroupBox* Frame1;
    QLabel* Label5;
    std::array<QRadioButton*, 3> optDeslSrt{};  // [1..2]
    QLabel* Label7;
    QLabel* Label8;
    std::array<QCheckBox*, kShownDeciles + 1> chkGrp{};  // [1..10]
    QLabel* Label9;
    std::array<QLabel*, kShownDeciles - 1> Label10{};  // [0..8]
    QPushButton* cmdRank_SET_ALL;
    QPushButton* cmdRank_RESET_ALL;

    DecileChoices choices() const;

    void SP_Screen_Fill() override;
    void SP_Screen_Enable() override;
    QString SP_Input_Check() override;
    steps::StepOutcome SP_Screen_Store(typAnalysisParam& p) override;
};

}  // namespace kx::rkadout
