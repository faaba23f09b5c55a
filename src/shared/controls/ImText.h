#pragma once
// The text box of the entry screens: a maximum length per box, and Enter or
// Down moves the focus to the next control, Up to the previous one, so a
// screen can be filled in from the keyboard alone. The maximum length limits
// typing only: a text the program sets is shown whole, never cut, so what was
// stored goes back unchanged (a line edit's own maximum would cut it).

#include <QLineEdit>

namespace kx::controls {

class ImText : public QLineEdit {
    Q_OBJECT
public:
    explicit ImText(QWidget* parent = nullptr);

    // The most characters typing may bring the text to; 0: no limit.
    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TypingLimit;
    // Runs a user's edit with the limit in force.
    template <class Edit>
    void typing(Edit edit);

    int limit_ = 0;
    bool typing_ = false;
    qsizetype before_ = 0;  // length of the text before the user's edit
};

// Where Enter, Down and Up send the focus of an entry box: 1 to the next
// control, -1 to the previous one, 0 for any other key.
int focusStepOfKey(const QKeyEvent* event);

}  // namespace kx::controls
