#pragma once
// Whether a window's captions stand whole in their controls, measured where
// the style paints them: the text of a button, check box or option button
// against the contents rectangle the style gives it, a label's text against
// its rectangle, a frame's caption against the frame. Controls stay inside
// their frame and below its caption, and cross no frame beside them.
// Each fault is one line naming the control, so a failure tells what to mend.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

namespace kx::test {

namespace caption_fit {

inline QString plain(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QChar('&'));
    text.replace(QChar(0x01), QChar('&'));
    return text;
}

// The controls the form built (named), not the parts Qt builds inside them.
inline bool isControl(const QWidget* w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

inline QString nameOf(const QWidget* w) { return w->objectName(); }

// A label's text up to this length is a note, not a paragraph.
inline constexpr qsizetype kShortNote = 30;

inline bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// The rectangle the style paints a button's caption in.
inline QRect buttonTextRoom(const QAbstractButton* b) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(b)) element = QStyle::SE_RadioButtonContents;
    QRect room = b->style()->subElementRect(element, &o, b);
    if (element == QStyle::SE_PushButtonContents) {
        // The caption keeps the button's margin clear on both sides.
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b) / 2;
        room.adjust(margin, 0, -margin, 0);
    }
    return room;
}

inline QRect groupCaptionRect(const QGroupBox* g) {
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.lineWidth = 1;
    o.midLineWidth = 0;
    o.textAlignment = g->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame;
    if (!g->title().isEmpty()) o.subControls |= QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
}

}  // namespace caption_fit

inline QStringList captionFaults(const QWidget* window) {
    using namespace caption_fit;
    QStringList faults;
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!isControl(w) || !w->isVisibleTo(window)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const int need = b->fontMetrics().horizontalAdvance(plain(b->text()));
            const QRect room = buttonTextRoom(b);
            if (need > room.width() || b->fontMetrics().height() > b->height())
                faults << QStringLiteral("%1: caption \"%2\" needs %3 px, has %4")
                              .arg(nameOf(b), b->text())
                              .arg(need)
                              .arg(room.width());
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
            const QRect room = l->contentsRect();
            const QString text = l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
                                     ? QString()
                                     : plain(l->text());
            if (!text.isEmpty()) {
                const QRect painted = l->fontMetrics().boundingRect(
                    room, int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), text);
                if (painted.width() > room.width() || painted.height() > room.height())
                    faults << QStringLiteral("%1: text \"%2\" needs %3 x %4 px, has %5 x %6")
                                  .arg(nameOf(l), l->text())
                                  .arg(painted.width())
                                  .arg(painted.height())
                                  .arg(room.width())
                                  .arg(room.height());
                // Japanese text has no blanks between its words: a short note
                // that Qt breaks by itself may break inside one, where a
                // paragraph's many lines read well. A note carries its own
                // line breaks, between words.
                const int lines = painted.height() / std::max(1, l->fontMetrics().lineSpacing());
                if (l->wordWrap() && hasJapanese(text) && text.size() <= kShortNote &&
                    lines > text.count(QChar('\n')) + 1)
                    faults << QStringLiteral(
                                  "%1: text \"%2\" wrapped onto %3 lines by width, not between words")
                                  .arg(nameOf(l), l->text())
                                  .arg(lines);
            }
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const QRect caption = groupCaptionRect(g);
            if (!g->title().isEmpty() && !g->rect().contains(caption))
                faults << QStringLiteral("%1: caption \"%2\" outside its frame").arg(nameOf(g), g->title());
            // Inside the frame, and clear of its caption's letters (down to
            // their base line; the room under it may be shared).
            QRect letters = caption;
            letters.setBottom(caption.top() + g->fontMetrics().ascent());
            for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!isControl(c) || !c->isVisibleTo(window)) continue;
                if (!g->rect().contains(c->geometry()))
                    faults << QStringLiteral("%1: outside its frame %2").arg(nameOf(c), nameOf(g));
                else if (!g->title().isEmpty() && c->geometry().intersects(letters))
                    faults << QStringLiteral("%1: on the caption of its frame %2").arg(nameOf(c), nameOf(g));
            }
        }
    }
    // No control across a frame beside it (frames overlapping included).
    for (QWidget* g : controls) {
        if (!qobject_cast<QGroupBox*>(g) || !isControl(g) || !g->isVisibleTo(window)) continue;
        QWidget* parent = g->parentWidget();
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c != g && isControl(c) && c->isVisibleTo(window) && c->geometry().intersects(g->geometry()))
                faults << QStringLiteral("%1: across the frame %2").arg(nameOf(c), nameOf(g));
    }
    return faults;
}

// Shows the window and expects every caption of it to fit, each fault named.
inline void expectCaptionsFit(QWidget* window) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QStringList faults = captionFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QChar('\n')).toStdString();
}

}  // namespace kx::test
