#pragma once
// The date box of the entry screens. Its value is exchanged as Number, the
// date as the eight-digit number YYYYMMDD (0 = no date); it shows
// "yyyy年mm月dd日", takes dates from 1868-09-08 to 2099-12-31 and opens a
// calendar on F4. Typed text is taken when the box is left or on Enter, in
// any of the suite's date forms or as eight digits; a text that is no date in
// the range gives a message, the box keeps its last date and the focus.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace kx::controls {

class ImDate : public QLineEdit {
    Q_OBJECT
public:
    static constexpr qint64 kMinNumber = 18680908;
    static constexpr qint64 kMaxNumber = 20991231;

    explicit ImDate(QWidget* parent = nullptr);

    qint64 number() const;
    QDate date() const { return date_; }
    // 0 clears the box; false, and nothing changes, for a number that is not
    // a date in the range.
    bool setNumber(qint64 value);
    // Eight digits YYYYMMDD; false (nothing changes) for anything else, the empty text included.
    bool setNumberText(const QString& text);

    // The calendar of F4 (nullptr until it was first opened).
    QCalendarWidget* calendar() const { return calendar_; }
    void showCalendar();

signals:
    void numberChanged(qint64 number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setDate(const QDate& date);
    bool takeTypedText();
    void refuseTypedText();

    QDate date_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace kx::controls
