/*
 * Builds screen controls from twips rectangles. Each builder creates the control as a child of
 * parent, gives it its objectName and pixel geometry through placed, and returns it with its own
 * type so the form can go on setting it up. band and the coloured panel fill the palette's Window
 * colour, and setTextColor and setTitleLook change the caption's colour and font. Creating a
 * button also installs the application-wide Enter handling.
 */
#include "shared/ui/Form.h"

#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/ui/EnterKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace kx::ui {

namespace {

// Returns the same pointer with its concrete type, so each builder is one line.
template <typename Control>
Control* placed(Control* c, QAnyStringView name, const TwipsRect& r) {
    c->setObjectName(name);
    c->setGeometry(toPixels(r));
    return c;
}

}  // namespace

void letEventsRun(int times) {
    // With no application object there is no queue to serve, so nothing happens.
    if (!QCoreApplication::instance()) return;
    // Each pass serves the events pending at that moment; a count of zero or less does nothing.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

void setFormSize(QWidget* form, int width, int height) {
    // The size is fixed, so the form cannot be resized; each side is converted on its own.
    form->setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

QLabel* label(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r,
              Qt::Alignment align) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    // Vertical centring is always added to the alignment given.
    l->setAlignment(align | Qt::AlignVCenter);
    // With a zero width the height is ignored too: the label moves to the corner and adjustSize
    // fits it to its caption.
    if (r.width == 0) {
        l->move(toPixels(r).topLeft());
        l->adjustSize();
    } else {
        l->setGeometry(toPixels(r));
    }
    return l;
}

QLabel* band(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r,
             const QColor& background) {
    QLabel* l = label(parent, name, caption, r);
    // Without auto fill the label would not paint its Window colour.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, background);
    l->setPalette(p);
    return l;
}

QWidget* panel(QWidget* parent, QAnyStringView name, const TwipsRect& r, const QColor& background) {
    auto* w = panel(parent, name, r);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
    return w;
}

QWidget* panel(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    return placed(new QWidget(parent), name, r);
}

void setTextColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, color);
    // Both roles are set because labels draw with WindowText, while buttons and check boxes draw
    // with ButtonText.
    p.setColor(QPalette::ButtonText, color);
    control->setPalette(p);
}

void setTitleLook(QLabel* title) {
    setTextColor(title, Qt::white);
    QFont f = title->font();
    // The font grows to 1.4 times its current point size, so 10 points become 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    title->setFont(f);
}

QPushButton* button(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r) {
    auto* b = placed(new QPushButton(caption, parent), name, r);
    // Auto default is off so that focus alone never makes this the default button;
    // pressFocusedButtonOnEnter installs its filter only on the first call.
    b->setAutoDefault(false);
    pressFocusedButtonOnEnter();
    return b;
}

controls::ImText* textBox(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    return placed(new controls::ImText(parent), name, r);
}

controls::ImDate* dateBox(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    return placed(new controls::ImDate(parent), name, r);
}

QRadioButton* option(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r) {
    return placed(new QRadioButton(caption, parent), name, r);
}

QCheckBox* checkBox(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r) {
    return placed(new QCheckBox(caption, parent), name, r);
}

QGroupBox* frame(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r) {
    return placed(new QGroupBox(caption, parent), name, r);
}

QListWidget* list(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    return placed(new QListWidget(parent), name, r);
}

QComboBox* dropDownList(QWidget* parent, QAnyStringView name, const TwipsRect& r) {
    auto* box = placed(new QComboBox(parent), name, r);
    box->setEditable(false);
    return box;
}

}  // namespace kx::ui
