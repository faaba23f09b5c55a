#pragma once
// The menu window FRM_RKAMENU1. Its entries are labels that act as buttons:
// they light up under the pointer and start their program when clicked.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;

namespace kx::ui {
class ClickableLabel;
class SingleInstance;
}  // namespace kx::ui

namespace kx::rkamenu {

// The look the menu's windows share: their font, and a label's fore colour.
QFont menuFont(double points, bool bold = false);
void setForeColour(QWidget* w, const QColor& colour);

class FRM_RKAMENU1 : public QWidget {
    Q_OBJECT
public:
    FRM_RKAMENU1();
    ~FRM_RKAMENU1() override;

    // The launch entries in their order on the screen (kLaunchEntries).
    std::array<ui::ClickableLabel*, 9> launchLabels{};
    std::array<QLabel*, 3> Label3{};  // the headings "保守", "分析", "Excel補助処理(ポルカム)"
    ui::ClickableLabel* cmdDispManu;
    ui::ClickableLabel* cmdDummy;
    ui::ClickableLabel* cmdDispMihon;
    ui::ClickableLabel* cmdAboutUs;
    ui::ClickableLabel* cmdESC;
    ui::ClickableLabel* lblSeiTitle;
    QLabel* lblUE;
    QLabel* shpEn;
    QWidget* Picture1;
    std::array<ui::ClickableLabel*, 7> imgN1{};  // 1 to 6
    QLabel* lblGaide;
    ui::ClickableLabel* imgHDCopy;

    // Load: centred, placed on a double display, and the one menu of the
    // user; a second one shows its message and ends the program.
    void Form_Load();

    // The window's picture (background picture 1 to 6).
    void setPicture(int index);
    int picture() const { return picture_; }

    // The form is going away: its frame's close is no longer the way out.
    void markUnloading() { unloading_ = true; }

    void cmdESC_Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ui::ClickableLabel* entry(const char* name, const QString& caption, int x, int y, int width);

    std::unique_ptr<ui::SingleInstance> instance_;
    QImage background_;
    int picture_ = 0;
    bool unloading_ = false;
};

}  // namespace kx::rkamenu
