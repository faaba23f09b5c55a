/*
 * A line edit for a single date, held as a QDate and exchanged as the number YYYYMMDD. Typed text
 * is checked only when the box is left, when Enter, Down or Up moves on, or when F4 opens the
 * calendar. takeTypedText accepts text or refuses it, and refuseTypedText restores the last date,
 * shows a message and keeps the focus. setDate is the single place where the date changes, and
 * numberChanged fires only there.
 */
#include "shared/controls/ImDate.h"

#include "platform/app/Clock.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/text/Dates.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace kx::controls {
namespace {

// These bounds match kMinNumber and kMaxNumber in the header, and every path that sets a date
// checks them.
const QDate kFirst(1868, 9, 8);
const QDate kLast(2099, 12, 31);
const QString kDisplayFormat = QStringLiteral("yyyy年MM月dd日");

bool inRange(const QDate& d) { return d.isValid() && d >= kFirst && d <= kLast; }

std::optional<QDate> dateOfNumber(qint64 value) {
    // The numeric bounds drop anything that is not eight digits, and the split does the rest:
    // 20240131 gives 2024, 1, 31, while 20240231 makes an invalid QDate and yields nothing.
    if (value < 10000101 || value > 99991231) return std::nullopt;
    const QDate d(int(value / 10000), int(value / 100 % 100), int(value % 100));
    if (!inRange(d)) return std::nullopt;
    return d;
}

}  // namespace

ImDate::ImDate(QWidget* parent) : QLineEdit(parent) {}

qint64 ImDate::number() const {
    if (!date_.isValid()) return 0;
    return qint64(date_.year()) * 10000 + date_.month() * 100 + date_.day();
}

void ImDate::setDate(const QDate& date) {
    // The text is rewritten even when the date is unchanged, which is how refuseTypedText puts the
    // shown date back without a signal.
    const qint64 before = number();
    date_ = date;
    setText(date_.isValid() ? date_.toString(kDisplayFormat) : QString());
    if (number() != before) emit numberChanged(number());
}

bool ImDate::setNumber(qint64 value) {
    if (value == 0) {
        setDate(QDate());
        return true;
    }
    const auto d = dateOfNumber(value);
    if (!d) return false;
    setDate(*d);
    return true;
}

bool ImDate::setNumberText(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 8) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return setNumber(t.toLongLong());
}

bool ImDate::takeTypedText() {
    const QString typed = text().trimmed();
    // The text as displayed is accepted at once, without any parsing.
    if (date_.isValid() && typed == date_.toString(kDisplayFormat)) return true;
    if (typed.isEmpty()) {
        setDate(QDate());
        return true;
    }
    // Eight bare digits are tried first, and then the suite's other date forms.
    std::optional<QDate> d = parseYmd8(typed);
    if (!d) d = parseDate(typed);
    if (!d || !inRange(*d)) return false;
    setDate(*d);
    return true;
}

void ImDate::refuseTypedText() {
    setDate(date_);  // back to the last date taken
    ui::showMessage(
        QStringLiteral(
            "日付を正しく入力して下さい。\r1868年09月08日から2099年12月31日までの日付が入力できます。"),
        ui::Buttons::Ok, ui::Icon::Critical);
    setFocus(Qt::OtherFocusReason);
    // Selecting all the text lets the user type over the refused entry.
    selectAll();
}

void ImDate::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup of our own (the calendar) or another window, a message box
    // among them, takes the focus only for a while; the box is checked when
    // the user really leaves it.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (!takeTypedText()) refuseTypedText();
}

void ImDate::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        showCalendar();
        event->accept();
        return;
    }
    if (const int step = focusStepOfKey(event)) {
        event->accept();
        // The typed text must be taken before the focus moves; if it is refused, the focus stays
        // in the box.
        if (!takeTypedText()) {
            refuseTypedText();
            return;
        }
        focusNextPrevChild(step > 0);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ImDate::showCalendar() {
    // Before the calendar opens, an unreadable text goes back to the last date without a message.
    if (!takeTypedText()) setDate(date_);
    // The calendar is created once, as a popup child of the box, and is reused on every later F4.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setDateRange(kFirst, kLast);
        // Month and day names in Japanese whatever the desktop's locale.
        calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        const auto take = [this](QDate d) {
            calendar_->hide();
            if (inRange(d)) setDate(d);
            setFocus(Qt::PopupFocusReason);
        };
        connect(calendar_, &QCalendarWidget::clicked, this, take);
        connect(calendar_, &QCalendarWidget::activated, this, take);
    }
    QDate shown = date_.isValid() ? date_ : app::today();
    // A clock date outside the range is clamped; a today in 2100, for example, shows 2099-12-31.
    if (!inRange(shown)) shown = shown < kFirst ? kFirst : kLast;
    calendar_->setSelectedDate(shown);
    // The popup opens just below the box's bottom-left corner.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

}  // namespace kx::controls
