#pragma once
// The fourth wizard step: the key columns of each file, the amount (one
// column, or unit price times quantity) and, in an RFM analysis, the
// purchase date, picked among the column titles of the work files.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkaflds/FieldPicks.h"

#include <array>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QTreeWidget;

namespace kx::rkaflds {

class FRM_RKAFLDS1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKAFLDS1(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    std::array<QLabel*, 3> lblFname{};                     // [1..2]
    std::array<std::array<QComboBox*, 3>, 3> cmbKtKeyD{};  // [file 1..2][key row 0..2]
    QGroupBox* fraF;
    QLabel* lblFname0;
    QRadioButton* optBunRi;
    QRadioButton* optBunRi2;
    QComboBox* cmbRetSi20;
    QComboBox* cmbRetSi30;
    QLabel* lblRfmHizk;
    QComboBox* cmbRfmHizk;
    std::array<QTreeWidget*, 3> ListView1{};  // [1..2]

    void SP_Screen_Fill() override;
    void SP_Screen_Enable() override;
    void SP_Preview_Work(int i);
    QString SP_Input_Check() override;
    steps::StepOutcome SP_Screen_Store(typAnalysisParam& record) override;

    // The entries chosen on the screen.
    FieldPicks picks() const;
};

}  // namespace kx::rkaflds
