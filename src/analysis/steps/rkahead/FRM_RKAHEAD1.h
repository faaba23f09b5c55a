#pragma once
// The third wizard step for CSV sources: whether each file's first line
// holds the titles; the files copied as work files.

#include "analysis/steps/frame/SourceStep.h"

namespace kx::rkahead {

class FRM_RKAHEAD1 : public steps::SourceStep {
    Q_OBJECT
public:
    explicit FRM_RKAHEAD1(QWidget* parent = nullptr);

    void SP_Preview_Load(int i) override;

protected:
    QString makeWorkFile(int i, const typAnalysisParam& record, const QString& target) override;
};

}  // namespace kx::rkahead
