#pragma once
// The text box of the entry screens: a maximum length per box, and Enter or
// Down moves the focus to the next control, Up to the previous one, so a
// screen can be filled in from the keyboard alone.

#include <QLineEdit>

namespace kx::controls {

class ImText : public QLineEdit {
    Q_OBJECT
public:
    explicit ImText(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Where Enter, Down and Up send the focus of an entry box: 1 to the next
// control, -1 to the previous one, 0 for any other key.
int focusStepOfKey(const QKeyEvent* event);

}  // namespace kx::controls
