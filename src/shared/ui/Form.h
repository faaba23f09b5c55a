#pragma once
// The form builder: a screen is built as its description gives it, control by
// control, each with its given name (its objectName, so tests find it with
// findChild and a reader can match the screen with its description), its
// caption and its rectangle in twips (Twips.h: one conversion, one rounding).
// The builders make the control a child of parent and place it; what is
// particular to one control (font, colour, events) the form sets afterwards.
// Where the form stands on the display is WindowPlacement's business.

#include "shared/ui/Twips.h"
#include "shared/ui/WindowPlacement.h"

#include <QAnyStringView>
#include <QString>

class QCheckBox;
class QColor;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kx::controls {
class ImDate;
class ImText;
}  // namespace kx::controls

namespace kx::ui {

// Lets pending events run the given number of times (the screens' DoEvents).
void letEventsRun(int times = 1);

// The form's fixed client size in twips.
void setFormSize(QWidget* form, int width, int height);

// A caption. A rectangle without a width sizes the label to its caption
// (an AutoSize label) at the rectangle's corner.
QLabel* label(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r,
              Qt::Alignment align = Qt::AlignLeft);
// A label filled with a background colour: the title and guide bands.
QLabel* band(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r,
             const QColor& background);
// A plain container (a picture box holding other controls), filled with the
// colour when one is given.
QWidget* panel(QWidget* parent, QAnyStringView name, const TwipsRect& r, const QColor& background);
QWidget* panel(QWidget* parent, QAnyStringView name, const TwipsRect& r);
// The look of a screen's title line: white, bold, larger.
void setTitleLook(QLabel* title);
// The colour of a control's caption (a label's, a button's, a check box's).
void setTextColor(QWidget* control, const QColor& color);
// A command button; it never becomes the dialog's default button by itself.
// Enter presses it while it has the focus (EnterKey.h).
QPushButton* button(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r);
controls::ImText* textBox(QWidget* parent, QAnyStringView name, const TwipsRect& r);
controls::ImDate* dateBox(QWidget* parent, QAnyStringView name, const TwipsRect& r);
QRadioButton* option(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r);
QCheckBox* checkBox(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r);
// A frame around a group of controls, with its caption.
QGroupBox* frame(QWidget* parent, QAnyStringView name, const QString& caption, const TwipsRect& r);
QListWidget* list(QWidget* parent, QAnyStringView name, const TwipsRect& r);
// A drop-down list whose entries can only be picked, not typed.
QComboBox* dropDownList(QWidget* parent, QAnyStringView name, const TwipsRect& r);

}  // namespace kx::ui
