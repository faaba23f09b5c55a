/*
 * Checks the function-key handler installed on a dialog: a bound F-key moves the focus to its
 * button and then presses it, Escape presses the cancel button, and Return, Up and Down move
 * between boxes. TestForm builds a fresh dialog for each test and logs each focus-out of txt1 and
 * each click, so the order of these events can be compared. ScriptedMessages catches message
 * boxes, so a wrong date can be checked without a modal dialog.
 */
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/ui/FunctionKeys.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small screen: two boxes, a date box, F12, F9 and an ESC button; every
// focus-out of the first box and every click is written to a log.
struct TestForm : QObject {
    QDialog form;
    kx::controls::ImText* txt1;
    kx::controls::ImText* txt2;
    kx::controls::ImDate* date;
    QPushButton* cmdF12;
    QPushButton* cmdF9;
    QPushButton* cmdESC;
    QStringList log;

    // The window is shown and made active before any key is sent, because QTest key clicks depend
    // on a focused widget in an active window.
    TestForm() {
        auto* layout = new QVBoxLayout(&form);
        txt1 = new kx::controls::ImText(&form);
        txt2 = new kx::controls::ImText(&form);
        date = new kx::controls::ImDate(&form);
        cmdF12 = new QPushButton(QStringLiteral("F12:次へ"), &form);
        cmdF9 = new QPushButton(QStringLiteral("F9:参照"), &form);
        cmdESC = new QPushButton(QStringLiteral("ESC:前画面へ"), &form);
        for (QWidget* w :
             {static_cast<QWidget*>(txt1), static_cast<QWidget*>(txt2), static_cast<QWidget*>(date),
              static_cast<QWidget*>(cmdF12), static_cast<QWidget*>(cmdF9), static_cast<QWidget*>(cmdESC)})
            layout->addWidget(w);
        // Only txt1 is watched, so only its focus-out shows up in the log.
        txt1->installEventFilter(this);
        QObject::connect(cmdF12, &QPushButton::clicked, [this] { log << QStringLiteral("F12"); });
        QObject::connect(cmdF9, &QPushButton::clicked, [this] { log << QStringLiteral("F9"); });
        QObject::connect(cmdESC, &QPushButton::clicked, [this] { log << QStringLiteral("ESC"); });
        // install is called on the dialog; bind ties a key to a button, and setCancelButton gives
        // Escape its target.
        auto* keys = kx::ui::FunctionKeys::install(&form);
        keys->bind(Qt::Key_F12, cmdF12);
        keys->bind(Qt::Key_F9, cmdF9);
        keys->setCancelButton(cmdESC);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // The form goes after the log; its boxes lose the focus as they go and
    // must not write to a log that is gone.
    ~TestForm() override { txt1->removeEventFilter(this); }

    // Returning false lets every event go on to txt1 unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == txt1 && event->type() == QEvent::FocusOut) log << QStringLiteral("txt1 left");
        return false;
    }

    void focus(QWidget* w) {
        w->setFocus();
        // QTRY_VERIFY runs the event loop until the focus arrives, since the focus change may not
        // be done when setFocus returns.
        QTRY_VERIFY(w->hasFocus());
    }
};

// "txt1 left" logged before "F12" shows that the focus moved to the button before the click. For
// txt2 nothing is logged on focus-out, since only txt1 is watched.
TEST(FunctionKeys, KeyMovesFocusToItsButtonBeforePressingIt) {
    TestForm f;
    f.focus(f.txt1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_EQ(f.log, (QStringList{"txt1 left", "F12"}));
    EXPECT_TRUE(f.cmdF12->hasFocus());

    f.log.clear();
    f.focus(f.txt2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    EXPECT_EQ(f.log, QStringList{"F9"});
}

// Neither a disabled bound button nor an unbound key may take the focus or log anything.
TEST(FunctionKeys, DisabledOrUnboundKeyDoesNothing) {
    TestForm f;
    f.focus(f.txt1);
    f.cmdF12->setEnabled(false);
    QTest::keyClick(f.txt1, Qt::Key_F12);
    QTest::keyClick(f.txt1, Qt::Key_F8);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(f.txt1->hasFocus());
}

TEST(FunctionKeys, EscapePressesTheCancelButtonFromAnyControl) {
    TestForm f;
    for (QWidget* w :
         {static_cast<QWidget*>(f.txt1), static_cast<QWidget*>(f.date), static_cast<QWidget*>(f.cmdF9)}) {
        f.log.clear();
        f.focus(w);
        QTest::keyClick(w, Qt::Key_Escape);
        // The log is filtered because the focus change itself may log "txt1 left".
        EXPECT_EQ(f.log.filter("ESC"), QStringList{"ESC"}) << w->metaObject()->className();
        // A QDialog closes itself on Escape by default, so a form that stays visible shows that
        // the key went to the cancel button instead.
        EXPECT_TRUE(f.form.isVisible());
    }
    f.log.clear();
    // With the cancel button disabled, Escape does nothing, and the dialog is not closed either.
    f.cmdESC->setEnabled(false);
    QTest::keyClick(f.txt2, Qt::Key_Escape);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(f.form.isVisible());
}

TEST(FunctionKeys, ReturnInABoxMovesOnAndPressesNoButton) {
    TestForm f;
    f.focus(f.txt1);
    QTest::keyClick(f.txt1, Qt::Key_Return);
    EXPECT_TRUE(f.txt2->hasFocus());
    QTest::keyClick(f.txt2, Qt::Key_Up);
    EXPECT_TRUE(f.txt1->hasFocus());
    QTest::keyClick(f.txt1, Qt::Key_Down);
    EXPECT_TRUE(f.txt2->hasFocus());
    QTest::keyClick(f.txt2, Qt::Key_Return);
    EXPECT_TRUE(f.date->hasFocus());
    // filter is case-sensitive, so "F" matches only the F12 and F9 entries and not "txt1 left".
    EXPECT_EQ(f.log.filter("F"), QStringList());
}

TEST(FunctionKeys, WrongDateKeepsTheFocusAndStopsTheKey) {
    // The message catcher is made before the form, so it is in place for every message the form
    // shows.
    kx::ui::ScriptedMessages messages;
    TestForm f;
    f.date->setNumber(20100331);
    f.focus(f.date);
    // February 30 does not exist, so leaving the box with F12 must fail: the button is not
    // pressed, the focus stays, the stored number keeps 20100331, and exactly one Critical message
    // is shown.
    f.date->setText(QStringLiteral("2010/02/30"));
    QTest::keyClick(f.date, Qt::Key_F12);
    EXPECT_EQ(f.log.filter("F12"), QStringList());
    EXPECT_TRUE(f.date->hasFocus());
    EXPECT_EQ(f.date->number(), 20100331);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, kx::ui::Icon::Critical);

    // A date without leading zeros is accepted as 20100401, and the button is pressed with no
    // further message.
    f.date->setText(QStringLiteral("2010/4/1"));
    QTest::keyClick(f.date, Qt::Key_F12);
    EXPECT_EQ(f.log.filter("F12"), QStringList{"F12"});
    EXPECT_EQ(f.date->number(), 20100401);
    EXPECT_EQ(messages.shown().size(), 1);
}

}  // namespace
