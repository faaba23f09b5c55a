#pragma once
// The screen of XASMRGE, its record XASMRGE.PRM and its help window.

#include "tools/frame/ToolScreen.h"
#include "tools/xasmrge/MergeJob.h"

#include <QByteArray>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kx::xasmrge {

// The record's layout (typMergePrm); every byte no field covers is kept as read.
inline constexpr int kOutBookOffset = 0;
inline constexpr int kOutBookWidth = 255;
inline constexpr int kExcl1Offset = 255;
inline constexpr int kExcl2Offset = 383;
inline constexpr int kExclWidth = 128;
inline constexpr int kBooksOffset = 511;
inline constexpr int kExclModeOffset = 16831;

// The help window: what the tool does, as a picture. It is not modal and
// stays until it is closed or the program ends.
class FRM_XASMRGE1_HELP : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 12090;
    static constexpr int kHeight = 4275;

    FRM_XASMRGE1_HELP();

    QLabel* Image1;
    QPushButton* Command1;
    QWidget* imgHDCopy;

protected:
    // A close through the window frame acts as 閉じる.
    void closeEvent(QCloseEvent* event) override;
};

class FRM_XASMRGE1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASMRGE1();
    ~FRM_XASMRGE1() override;

    QGroupBox* Frame1;
    controls::ImText* txtOtFname;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QLabel* Label1;
    QLabel* Label3;
    controls::ImText* txtJgy_1;
    controls::ImText* txtJgy_2;
    QRadioButton* optStIti1;
    QRadioButton* optStIti2;
    QPushButton* Command4;
    QGroupBox* Frame5;
    QLabel* Label5;
    QPushButton* Command3;

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    // The checks of the list and the names, then the name completed and checked.
    QString SP_Input_Check() override;
    void SP_Job_Start() override;

    // The job values from the screen as it stands.
    MergeValues jobValues() const;
    FRM_XASMRGE1_HELP* help() const { return help_; }

private:
    QString checkScreen();
    QByteArray record_;  // as read, so the bytes no field covers are written back
    FRM_XASMRGE1_HELP* help_ = nullptr;
};

// The picture of the help window: monthly sales books, one sheet per branch
// each, gathered into one yearly book.
QPixmap helpPicture(const QSize& size);

}  // namespace kx::xasmrge
