#pragma once
// The first screen of the RFM setting step: base date, the thresholds of R,
// F and M, the reference panel and the group grid. F12 checks the date and
// the thresholds and moves on to the output screen; ESC hands back.

#include "analysis/steps/frame/StepScreen.h"
#include "analysis/steps/rkarfms/RfmSettings.h"
#include "analysis/steps/rkarfms/ThresholdBoxes.h"

#include <array>
#include <memory>
#include <optional>

class QGroupBox;
class QRadioButton;

namespace kx::controls {
class ImDate;
class ImText;
}  // namespace kx::controls

namespace kx::rkarfms {

class FRM_RKARFMS2;
class FRM_RKARFMS4;
class FRM_RKARFMSA;
class GroupGridView;

class FRM_RKARFMS1 : public steps::StepScreen {
    Q_OBJECT
public:
    explicit FRM_RKARFMS1(QWidget* parent = nullptr);
    ~FRM_RKARFMS1() override;

    QLabel* lblFname0;
    QGroupBox* Frame1;
    QLabel* Label14_29;
    controls::ImDate* imdKijyun;
    QPushButton* cmdHi1;
    QPushButton* cmdHi2;
    QPushButton* cmdHi3;
    QPushButton* Command6;
    QWidget* picHelp2;
    QLabel* Label10;
    QLabel* Image1;
    std::array<controls::ImText*, 6> txtPrmR{};  // [1..5]
    std::array<controls::ImText*, 6> txtPrmF{};
    std::array<controls::ImText*, 6> txtPrmM{};
    QPushButton* Command1;
    QPushButton* cmdTeplate2;
    QPushButton* Command9;
    QPushButton* Command4;
    QPushButton* Command8;
    QPushButton* Command10;
    QLabel* Label1;
    QGroupBox* Frame5;
    QPushButton* Command3;
    QLabel* lblSgnMin;
    QLabel* lblSgnMax;
    QLabel* lblSgnSum;
    QLabel* lblSgnAVG;
    QLabel* lblSgnCnt;
    QGroupBox* Frame4;
    QLabel* Label7;
    std::array<QRadioButton*, 6> lblGrp{};  // A..E, X
    GroupGridView* grid;
    QPushButton* Command5;
    QPushButton* Command2;
    QPushButton* cmdTeplate;
    QPushButton* Command7;
    QLabel* Label13;

    FRM_RKARFMSA* output() const { return output_.get(); }
    // The adjuster and the viewpoint grids: nothing before their first use.
    FRM_RKARFMS4* rankTool() const { return tool_.get(); }
    FRM_RKARFMS2* views() const { return views_.get(); }

    controls::ImText* box(Measure m, int rank) const;
    Group selectedGroup() const;

    // The record into both screens.
    void SP_Screen_Fill() override;
    // F12 here moves on to the output screen.
    void SP_Step_Run() override { SP_Rank_Next(); }
    void SP_Rank_Next();
    QString SP_Rank_Check();
    void SP_Form_Unload() override;

    // This screen's values into the settings.
    void storeInto(RfmSettings& s) const;

    // Scans the work file into the reference panel (mode "日付": the date
    // run); the latest purchase date, nothing when the file could not be read.
    std::optional<QString> SP_Work_Stats(const QString& mode);
    void SP_RankTool_Show();
    void SP_RankTool_Back();
    void SP_Grid_Views();
    void SP_Grid_ViewsBack();
    void SP_GroupTmp_Syori();
    void SP_RankTmp_Syori();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySet(const FixedSet& set);
    std::array<RankTexts, 3> rankTexts() const;

    void setFigures(const QString& text);
    // The template's record, or nothing after the message.
    static std::optional<QByteArray> loadTemplate(const QString& path, int length);
    static void saveTemplate(const QString& path, const QByteArray& rec);

    ThresholdBoxes thresholds_;
    std::unique_ptr<FRM_RKARFMSA> output_;
    std::unique_ptr<FRM_RKARFMS4> tool_;
    std::unique_ptr<FRM_RKARFMS2> views_;
};

// One screen of the step gives way to the other: hidden, and the other shown,
// active, focus (its first control) focused.
void showInstead(QWidget& from, QWidget& to, QWidget* focus);
void showInstead(steps::StepScreen& from, steps::StepScreen& to);

}  // namespace kx::rkarfms
