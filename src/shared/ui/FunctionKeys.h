#pragma once
// The keyboard of every screen: a function key presses the button labelled
// with it, and Escape presses the screen's cancel button, wherever the focus is.
//
//   auto* keys = kx::ui::FunctionKeys::install(this);   // after the buttons exist
//   keys->bind(Qt::Key_F12, ui->cmdF12);
//   keys->bind(Qt::Key_F9, ui->cmdF9);
//   keys->setCancelButton(ui->cmdESC);
//
// A bound key first moves the focus to its button, so the control being left
// runs its focus-out work (a date box commits its text, a check may move the
// focus back), and then clicks the button when the focus did arrive there.
// A disabled or hidden button means the key does nothing. Closing the window
// by its frame presses the cancel button as Escape does.

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace kx::ui {

class FunctionKeys : public QObject {
    Q_OBJECT
public:
    // Starts the key handling for form (owned by form). Also turns off the
    // "auto default" of the form's push buttons present now, so Return in a
    // box never presses a button behind the user's back.
    static FunctionKeys* install(QWidget* form);

    // The button a key presses (Qt::Key_F1 .. Qt::Key_F12); nullptr unbinds.
    void bind(int key, QAbstractButton* button);
    // The button Escape and the window frame's close press; nullptr: none
    // (Escape then behaves as the window would without us).
    void setCancelButton(QAbstractButton* button);

    // What a key press does; true when the key was taken. Public so code that
    // already receives the key (a popup, a test) can hand it on.
    bool press(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FunctionKeys(QWidget* form);
    bool belongsToForm(QObject* watched) const;
    static bool usable(const QAbstractButton* button);

    QPointer<QWidget> form_;
    QHash<int, QPointer<QAbstractButton>> buttons_;
    QPointer<QAbstractButton> cancel_;
};

}  // namespace kx::ui
