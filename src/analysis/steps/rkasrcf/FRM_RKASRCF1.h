#pragma once
// The second wizard step: the customer file, where the purchase amounts
// are, and the purchase file when they are in a file of their own; the sheet
// names of workbook sources for the next step.

#include "analysis/steps/frame/StepScreen.h"

class QGroupBox;
class QRadioButton;

namespace kx::controls {
class ImText;
}

namespace kx::rkasrcf {

class FRM_RKASRCF1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKASRCF1(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* Label1;
    controls::ImText* txtGaiFnam_1;
    QPushButton* cmdF9;
    QGroupBox* Frame2;
    QLabel* Label2;
    controls::ImText* txtGaiFnam_2;
    QPushButton* cmdF8;
    QGroupBox* Frame3;
    QRadioButton* optKobSyKb1;
    QRadioButton* optKobSyKb2;

    void SP_Screen_Fill() override;
    void SP_Screen_Enable() override;
    QString SP_Input_Check() override;
    steps::StepOutcome SP_Screen_Store(typAnalysisParam& record) override;
    bool wantsEngine() const override;
};

}  // namespace kx::rkasrcf
