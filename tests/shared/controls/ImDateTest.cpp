/*
 * Exercises the date box ImDate and the text box ImText, partly by direct calls and partly by keys
 * sent to boxes on a shown form. A date is held as an eight-digit year-month-day number, with 0
 * for an empty box. The tests expect only days from 18680908 to 20991231. A bad number is refused
 * and keeps the old date, while bad text clears the box, and typed text is read only once the box
 * is left.
 */
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/text/TextHelpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace {

struct NumberCase {
    const char* text;
    qint64 number;
    const char* shown;
};

TEST(ImDate, NumberSetFromText) {
    const NumberCase cases[] = {
        {"20100331", 20100331, "2010年03月31日"},
        {"18680908", 18680908, "1868年09月08日"},
        {"20991231", 20991231, "2099年12月31日"},
        {"", 0, ""},
        {"20101399", 0, ""},
        {"20100229", 0, ""},
        {"18680907", 0, ""},
        {"21000101", 0, ""},
        {"2010033", 0, ""},
        {"2010/03/31", 0, ""},
    };
    for (const auto& c : cases) {
        kx::controls::ImDate box;
        // Each case starts from 19990101, so a case expecting 0 and an empty text shows that the
        // bad text cleared the earlier date rather than leaving it. 20100229 fails because 2010
        // has no leap day, and 18680907 and 21000101 fall one day outside the range.
        box.setNumber(19990101);
        kx::SP_Number_Set(box, QString::fromUtf8(c.text));
        EXPECT_EQ(box.number(), c.number) << c.text;
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(ImDate, SetNumberRefusesWhatIsNoDateInRange) {
    kx::controls::ImDate box;
    EXPECT_TRUE(box.setNumber(20100331));
    // Month 13, a year before the range, a negative value, too few digits and nine digits each
    // return false and leave 20100331 in place.
    for (qint64 bad :
         {qint64(20101301), qint64(18000101), qint64(-20100331), qint64(123), qint64(201003310)}) {
        EXPECT_FALSE(box.setNumber(bad)) << bad;
        EXPECT_EQ(box.number(), 20100331) << bad;
    }
    // Zero is the one number outside the range that is taken, and it empties the shown text.
    EXPECT_TRUE(box.setNumber(0));
    EXPECT_EQ(box.text(), QString());
}

TEST(ImDate, TypedTextIsTakenWhenTheBoxIsLeft) {
    QWidget form;
    auto* box = new kx::controls::ImDate(&form);
    auto* next = new kx::controls::ImText(&form);
    next->move(0, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Plain digits, slashes, dashes and the Japanese form of the same day all end as the same
    // number and the same zero-padded text.
    for (const char* typed : {"20100401", "2010/4/1", "2010-04-01", "2010年4月1日"}) {
        box->setNumber(0);
        box->setFocus();
        box->setText(QString::fromUtf8(typed));
        // Return must move focus on to next, and leaving the box is when the typed text is read.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(next->hasFocus()) << typed;
        EXPECT_EQ(box->number(), 20100401) << typed;
        EXPECT_EQ(box->text(), QStringLiteral("2010年04月01日")) << typed;
    }
    box->setFocus();
    box->clear();
    next->setFocus();
    EXPECT_EQ(box->number(), 0);
}

TEST(ImDate, F4OpensTheCalendarAndAPickedDayIsTaken) {
    QWidget form;
    auto* box = new kx::controls::ImDate(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setNumber(20100331);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    QCalendarWidget* calendar = box->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2010, 3, 31));
    EXPECT_EQ(calendar->minimumDate(), QDate(1868, 9, 8));
    EXPECT_EQ(calendar->maximumDate(), QDate(2099, 12, 31));
    // Its month names read in Japanese under any locale (the tests run under C).
    EXPECT_EQ(calendar->locale().monthName(5), QStringLiteral("5月"));
    // Emitting activated acts as a picked day: the calendar closes and the day becomes the number.
    emit calendar->activated(QDate(2010, 5, 17));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(box->number(), 20100517);
}

TEST(ImText, KeepsItsMaximumLength) {
    kx::controls::ImText box;
    box.setMaxLength(4);
    box.setText(QStringLiteral("あいうえお"));
    EXPECT_EQ(box.text(), QStringLiteral("あいうえ"));
}

// The typing limit stops keystrokes only, so 20000 typed into an empty box keeps 2000.
TEST(ImText, TheLimitHoldsForTypingOnly) {
    QWidget form;
    auto* box = new kx::controls::ImText(&form);
    box->setTypingLimit(4);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    const struct {
        const char* set;
        const char* typed;  // at the end
        const char* shown;
    } cases[] = {
        {"", "20000", "2000"},
        {"12", "345", "1234"},
        {"12345", "6", "12345"},  // set longer than the limit: shown whole, no more typed
    };
    for (const auto& c : cases) {
        box->setText(QString::fromUtf8(c.set));
        // end(false) puts the cursor after the last character without selecting, so the typed keys
        // append instead of replacing.
        box->end(false);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.set << " + " << c.typed;
    }
    // A text set longer than the limit can still be shortened and typed into.
    box->setText(QStringLiteral("12345"));
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("1239"));
    // Characters of any kind count one each.
    box->setText(QStringLiteral("あいう"));
    box->end(false);
    for (const char16_t* typed : {u"え", u"お"}) {
        // Kana are sent as key events that carry the text itself under Key_unknown. Each counts
        // once, so え makes four and お is dropped.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf16(typed));
        QApplication::sendEvent(box, &key);
    }
    EXPECT_EQ(box->text(), QStringLiteral("あいうえ"));
    // What the program puts in is never cut.
    box->selectAll();
    box->insert(QStringLiteral("abcdef"));
    EXPECT_EQ(box->text(), QStringLiteral("abcdef"));
}

}  // namespace
