#pragma once
// The screen of XASCSVB and its record XASCSVB.PRM (typCsvBookPrm): the
// input path as typed, the method and the destination, three variable-length
// texts from offset 0.

#include "tools/frame/ToolScreen.h"
#include "tools/xascsvb/CsvBook.h"

#include <QByteArray>
#include <QPixmap>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace kx::ui {
class ClickableLabel;
}

namespace kx::xascsvb {

class FRM_XASCSVB1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASCSVB1();

    QGroupBox* Frame1;
    QRadioButton* optH1;
    ui::ClickableLabel* lbl212;
    QRadioButton* optH2;
    ui::ClickableLabel* lbl112;
    QLabel* Image1;
    controls::ImText* txtInFname;
    QGroupBox* Frame2;
    QRadioButton* optHzn1;
    QRadioButton* optHzn2;

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    // That the office can be started, then that the input file is there.
    QString SP_Input_Check() override;
    // The screen stays in view, disabled, while the job runs.
    void SP_Screen_Away() override { setEnabled(false); }
    void SP_Job_Start() override;

    // The job values from the screen as it stands.
    CsvBookValues jobValues() const;

private:
    QByteArray record_;  // as read, so the bytes after the three texts are written back
};

// The picture beside the methods: a column headed 会員番号 shown twice, a
// member number with leading zeros kept by method 1 and a ten-digit one kept
// from exponent form by method 2.
QPixmap methodPicture(const QSize& size);

}  // namespace kx::xascsvb
