#pragma once
// The third wizard step for workbook sources: the sheet of each book and
// whether its first row holds the titles; the sheets exported as work files.

#include "analysis/steps/frame/SourceStep.h"

namespace kx::rkashet {

class FRM_RKASHET1 : public steps::SourceStep {
    Q_OBJECT
public:
    explicit FRM_RKASHET1(QWidget* parent = nullptr);

    void SP_Screen_Fill() override;
    void SP_Preview_Load(int i) override;
    QString SP_Input_Check() override;

protected:
    void storeChoices(typAnalysisParam& record) override;
    QString makeWorkFile(int i, const typAnalysisParam& record, const QString& target) override;
    steps::StepOutcome beforeWorkFiles() override;

private:
    QString selectedSheet(int i) const;
    bool engineMissing_ = false;  // found at start: no previews, said once
};

}  // namespace kx::rkashet
