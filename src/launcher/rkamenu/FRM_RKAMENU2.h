#pragma once
// The About box FRM_RKAMENU2: the product, the installed version and, under
// "詳細", what changed. Modeless, one at a time; "OK" destroys it.

#include <QDialog>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace kx::ui {
class ClickableLabel;
}

namespace kx::rkamenu {

class FRM_RKAMENU2 : public QDialog {
    Q_OBJECT
public:
    FRM_RKAMENU2();

    std::array<QLabel*, 3> Label1{};
    QLabel* Image1;
    QLabel* lblVer;
    ui::ClickableLabel* Label3;
    QLabel* Label4;
    QPushButton* Command1;
    QPushButton* cmdSyo;
    QListWidget* List1;

    // Load: centred, then placed on a double display.
    void Form_Load();
    // The version file's lines into the box (a box enlarged by "詳細" stays
    // so until "OK"; a new one starts small).
    void fill(const QString& versionFile);

    void Command1_Click();
    void cmdSyo_Click();
    void Label3_Click();

    // Escape and the frame's close press "OK".
    void reject() override;
};

}  // namespace kx::rkamenu
