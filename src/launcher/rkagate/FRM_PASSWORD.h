#pragma once
// The login dialog FRM_PASSWORD: ID and password, "実行" and "ｷｬﾝｾﾙ". Its
// buttons hide it without destroying it, so what was typed stays (masked)
// for the next attempt until the start screen unloads it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kx::controls {
class ImText;
}

namespace kx::rkagate {

// "OK" after "実行", "CAN" after "ｷｬﾝｾﾙ"; empty before the first use.
inline QString strPasSts;

class FRM_PASSWORD : public QDialog {
    Q_OBJECT
public:
    FRM_PASSWORD();

    controls::ImText* txtID;
    controls::ImText* txtPASWRD;
    QPushButton* cmdRUN;
    QPushButton* cmdCAN;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    // Load: centred, then placed on a double display.
    void Form_Load();

    void cmdRUN_Click();
    void cmdCAN_Click();

    // Escape presses "ｷｬﾝｾﾙ".
    void reject() override;
};

// The dialog of this run of the start screen, made and loaded at its first
// use; nullptr after it was unloaded or before that use.
FRM_PASSWORD* passwordDialog();
// Destroys the dialog (the start screen unloads it).
void unloadPasswordDialog();

// Shows the dialog modally: "CAN", or the answer of SP_PasId_Check for what was typed.
QString SP_PasId_Login();

}  // namespace kx::rkagate
