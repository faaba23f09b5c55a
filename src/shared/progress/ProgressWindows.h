#pragma once
// The progress window of the long Excel jobs and the short wait window.
//
// A job shows excelRunWindow() without waiting, writes its phase lines into
// lblKey1..lblKey3 and lblD1, calls SP_Omati_Disp (or SP_Syorityu_Disp) after
// each item, tests strTyudan == "CAN" to stop, and calls
// unloadExcelRunWindow() when it ends. The window never stops a job itself.
//
// A step that hands over shows waitWindow() without waiting, lets pending
// events run, does its work and hides it again.

#include <QDialog>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kx {

// The program-wide abort request of the Excel tools: "CAN" once the user
// confirmed "中断"; a job empties it when its loop starts.
extern QString strTyudan;

class Frm_excelRun : public QDialog {
    Q_OBJECT
public:
    explicit Frm_excelRun(QWidget* parent = nullptr);

    QGroupBox* fraExcel;
    QLabel* lblKey1;
    QLabel* lblKey2;
    QLabel* lblKey3;
    QLabel* lblD1;
    QLabel* lblKen4;
    QLabel* lblKen1;
    QProgressBar* proBAR;
    QLabel* lblKen2;
    QProgressBar* proBAR2;
    QPushButton* Command1;

    // Not closed by the user: only the job unloads it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void askToStop();
};

// The window, loaded on first use; unloading deletes it.
Frm_excelRun& excelRunWindow();
bool excelRunWindowLoaded();
void unloadExcelRunWindow();

// On every every-th call: the counter "done/total" (each "##,###"), the bar
// at done/total when total is not 0 and the ratio is between 0 and 1, and
// pending events run. An every below 1 counts as 1.
void SP_Omati_Disp(std::int32_t done, std::int32_t total, std::int16_t every);

// On every call: a window grown to 2295 twips or more is brought back to
// 2040 twips; the counter as above, the second counter emptied, the bar
// while the ratio is between 0 and 1, and pending events run.
void SP_Syorityu_Disp(std::int32_t done, std::int32_t total);

class OMATIINI : public QDialog {
    Q_OBJECT
public:
    explicit OMATIINI(QWidget* parent = nullptr);
    QLabel* Label1;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The wait window, loaded on first use and kept (hidden) until the program ends.
OMATIINI& waitWindow();

}  // namespace kx
