#pragma once
// The frame of the step's smaller screens, the threshold adjuster and the
// viewpoint grids: a window of its own beside the parameter screen, whose
// one way back is "F12:前画面" (the key F12, Escape and the window's close
// button all press it).

#include <QWidget>

class QPushButton;

namespace kx::ui {
class ClickableLabel;
}

namespace kx::rkarfms {

class SubScreen : public QWidget {
    Q_OBJECT
public:
    // Client size in twips; parent is the parameter screen.
    SubScreen(QWidget* parent, const QString& name, int width, int height);

    QPushButton* cmdF12 = nullptr;
    ui::ClickableLabel* imgHDCopy = nullptr;

    // Where the focus goes when the screen opens.
    virtual QWidget* firstFocus() const = 0;

protected:
    // Once cmdF12 and the controls exist: the keys, the centring.
    void finishScreen();
};

}  // namespace kx::rkarfms
