#pragma once
// The output screen of the RFM setting step: the report's sheets, the two
// chart kinds of the group values, and the order, groups and extra columns of
// the customer list. F12 checks them, stores both screens and hands over;
// ESC goes back to the first screen, which keeps every value.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkarfms/RfmSettings.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kx::steps {
class ChartPicture;
class ColumnLists;
}  // namespace kx::steps

namespace kx::rkarfms {

class FRM_RKARFMS1;

class FRM_RKARFMSA : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKARFMSA(FRM_RKARFMS1* first);

    QGroupBox* Frame7;
    QPushButton* Command9;
    QPushButton* Command8;
    // chkP10, chkP20, chkP25, chkP30, chkP31, chkP40, chkP41, chkP50, chkP51
    std::array<QCheckBox*, kOutputs> chkP{};
    QCheckBox* chkP10;
    QCheckBox* chkP20;
    QCheckBox* chkP25;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 4> optG2{};                 // [1..3]
    std::array<QRadioButton*, 7> optG3{};                 // [1..6]
    std::array<steps::ChartPicture*, 4> leftPictures{};   // by kind [1..3]: Image4, Image2, Image3
    std::array<steps::ChartPicture*, 7> rightPictures{};  // by kind [1..6]: Image8 .. Image9
    QGroupBox* Frame3;
    steps::ColumnLists* lists;
    QLabel* Label5;
    std::array<QRadioButton*, 4> optJR{};  // [1..3]
    QLabel* Label7;
    QPushButton* Command2;
    QPushButton* Command1;
    std::array<QCheckBox*, kListGroups> chkGrp{};  // A..E, X

    void fill(const RfmSettings& s);
    void storeInto(RfmSettings& s) const;

    QString SP_Input_Check() override;
    steps::StepOutcome SP_Screen_Store(typAnalysisParam& p) override;
    // ESC here goes back to the first screen.
    void SP_Go_Back() override { SP_Output_Back(); }
    void SP_Output_Back();
    void SP_Form_Unload() override;

private:
    FRM_RKARFMS1* first_;
};

}  // namespace kx::rkarfms
