#pragma once
// The start screen FRM_RKAGATE1: the welcome picture with the bird (the way
// to the menu through the login), the version check, the support page, and
// "終了" and "メニューへ" below.

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace kx::ui {
class ClickableLabel;
class SingleInstance;
}  // namespace kx::ui

namespace kx::rkagate {

class FRM_RKAGATE1 : public QWidget {
    Q_OBJECT
public:
    FRM_RKAGATE1();
    ~FRM_RKAGATE1() override;

    QWidget* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    ui::ClickableLabel* imgTori;
    ui::ClickableLabel* lblCheck;
    ui::ClickableLabel* Label3;
    ui::ClickableLabel* imgHDCopy;
    QPushButton* cmdESC;
    QPushButton* cmdRKAGATE;

    // Load: the one start screen of the user (a second one shows its message
    // and ends the program), centred, placed on a double display.
    void Form_Load();

    void cmdRKAGATE_Click();
    void cmdESC_Click();
    void imgTori_Click();
    void lblCheck_Click();
    void Label3_Click();

    // The bird's place in twips (it moves in twips, so no pixel rounding adds up).
    int toriLeft = 8220, toriTop = 60;
    void moveTori(int left, int top);

private:
    std::unique_ptr<ui::SingleInstance> instance_;
};

}  // namespace kx::rkagate
