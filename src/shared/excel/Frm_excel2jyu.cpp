/*
 * Builds the dialog shown while the user's office is running. It has four captions, three radio
 * choices and one button, all placed in twips through the shared form helpers. The choices sit in
 * one button group, with the automatic-close choice checked at the start. choice() reads back
 * whichever is checked, and setChoice checks one, which lets a scripted run answer without showing
 * the dialog. The button accepts the dialog. Each time it is shown, the dialog is centred on its
 * screen.
 */
#include "shared/excel/Frm_excel2jyu.h"

#include "shared/ui/Form.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace kx {

namespace {

using ui::twipsToPixels;

// A caption sized to its text, drawn over the form's background.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y,
              const QString& colour = {}) {
    QLabel* l = ui::label(parent, name, text, {x, y, 0, 0});
    // The caption is drawn without its own background, so the form's background shows through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    if (!colour.isEmpty()) l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}

}  // namespace

Frm_excel2jyu::Frm_excel2jyu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Frm_excel2jyu"));
    setWindowTitle(QStringLiteral("ＥＸＣＥＬ２重起動"));
    ui::setFormSize(this, 5895, 3495);
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(12);
    setFont(f);
    label(this, "Label1", QStringLiteral("Excelが起動しています。"), 300, 180);
    label(this, "Label2", QStringLiteral("この処理はExcelが起動している場合は行えません。"), 300, 570);
    // VB colours are &H00BBGGRR.
    label(this, "Label3", QStringLiteral("Excelを終了させてください。"), 300, 960, QStringLiteral("#0000C0"));
    label(this, "Label4", QStringLiteral("処理の選択"), 300, 1380, QStringLiteral("#800000"));
    optTyudan_ = ui::option(this, "optTyudan", QStringLiteral("処理を中断する"), {480, 1740, 4875, 315});
    optZokkou_ = ui::option(this, "optZokkou", QStringLiteral("Excelを終了したので、処理を続行する。"),
                            {480, 2160, 4875, 315});
    optAutoQuit_ = ui::option(this, "optAutoQuit", QStringLiteral("Excelを自動終了させて、処理を続行する。"),
                              {480, 2580, 5175, 315});
    // The group is exclusive, so checking one option unchecks the others. With AutoQuit checked
    // here, exactly one option is checked from the start.
    auto* group = new QButtonGroup(this);
    for (auto* b : {optTyudan_, optZokkou_, optAutoQuit_})
        group->addButton(b);
    optAutoQuit_->setChecked(true);
    cmdF12_ = ui::button(this, "cmdF12", QStringLiteral("選択した処理を行う"), {3180, 3060, 2655, 375});
    // Accepting hides the dialog, which ends its modal display.
    connect(cmdF12_, &QPushButton::clicked, this, &QDialog::accept);
}

// Falls through to AutoQuit whenever neither of the other two options is checked.
Frm_excel2jyu::Choice Frm_excel2jyu::choice() const {
    if (optTyudan_->isChecked()) return Choice::Tyudan;
    if (optZokkou_->isChecked()) return Choice::Zokkou;
    return Choice::AutoQuit;
}

// Checking the chosen button unchecks the other two through the exclusive group.
void Frm_excel2jyu::setChoice(Choice c) {
    (c == Choice::Tyudan ? optTyudan_ : c == Choice::Zokkou ? optZokkou_ : optAutoQuit_)->setChecked(true);
}

void Frm_excel2jyu::showEvent(QShowEvent* event) {
    // Uses the dialog's own screen when it has one, else the primary screen; with no screen at all
    // the position is left alone.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // Two screens side by side (wider than 1280 px): centre on the left one.
        const int width = g.width() > twipsToPixels(19200) ? g.width() / 2 : g.width();
        // On a 2560 px wide screen at x 0, width becomes 1280, so a 400 px dialog lands at x 440.
        // The height is still centred on the whole screen height.
        move(g.x() + (width - this->width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

}  // namespace kx
