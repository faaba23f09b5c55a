#pragma once
// The first wizard step: where the parameters come from (new, a saved
// template, or the last ones) and, for new ones, the data format; the last
// result workbook; the trial with the sample data.

#include "analysis/params/AnalysisParam.h"
#include "analysis/steps/frame/StepScreen.h"

#include <optional>

class QGroupBox;
class QRadioButton;

namespace kx::rkadfmt {

class FRM_RKADFMT2;

class FRM_RKADFMT1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKADFMT1(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QRadioButton* optNew;
    QRadioButton* optUpd;
    QPushButton* cmdTeplate;
    QLabel* lblUpdFnm;
    QRadioButton* optCur;
    QGroupBox* Frame2;
    QRadioButton* optXLS;
    QRadioButton* optCsv;
    QPushButton* Command1;
    QPushButton* cmdZen;
    FRM_RKADFMT2* sampleWindow() const { return sample_; }

    void SP_Screen_Load() override;  // SP_Prm_Load in this step
    void SP_Prm_Load();
    void SP_Prm_Save() override;
    void SP_Screen_Enable() override;
    void SP_Param_Pick();
    void SP_Step_Run() override;
    void SP_Result_Show();
    void SP_Sample_Run();
    void SP_Go_Back() override;  // SP_Tool_Exit
    void SP_Form_Unload() override;
    void SP_Tool_Exit();
    QWidget* firstFocus() const override;

private:
    // The format F12 would hand on with the source chosen now; empty when unknown.
    QString formatHandedOn() const;
    void showFormat(const QString& format);
    // The engine check of a workbook format: false after the message.
    static bool engineReadyFor(const QString& format);
    // After the engine check, the record written (when write) and the hand-over.
    void handOn(const typAnalysisParam& record, bool write);

    FRM_RKADFMT2* sample_;
    std::optional<typAnalysisParam> picked_;  // the template read at the pick
};

// The window that explains the sample trial; its F12 starts it.
class FRM_RKADFMT2 : public QWidget {
    Q_OBJECT
public:
    explicit FRM_RKADFMT2(QWidget* parent = nullptr);
    QPushButton* cmdEsc;
    QPushButton* cmdF12;
    QLabel* imgHDCopy;
};

}  // namespace kx::rkadfmt
