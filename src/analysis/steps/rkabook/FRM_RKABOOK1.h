#pragma once
// The result-book step: the name under which the run saves its report,
// browsed for with a save dialog; the whole parameter set may be saved as a
// template. F12 stores the name and starts the run of the analysis kind;
// ESC goes back to the output step without writing.

#include "analysis/steps/frame/StepScreen.h"

class QGroupBox;

namespace kx::controls {
class ImText;
}

namespace kx::rkabook {

class FRM_RKABOOK1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKABOOK1(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    controls::ImText* txtOtFname;
    QPushButton* cmdF9;
    QPushButton* cmdTeplate;

    void SP_Screen_Fill() override;
    QString SP_Input_Check() override;
    steps::StepOutcome SP_Screen_Store(typAnalysisParam& p) override;
    void SP_Browse_OutBook();
    void SP_Param_SaveAs();

private:
    QString nameTyped() const;

    // The folder of the last book picked in the save dialog; empty at start.
    QString strBookDir;
};

}  // namespace kx::rkabook
