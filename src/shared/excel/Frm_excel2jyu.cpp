#include "shared/excel/Frm_excel2jyu.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace kx {

namespace {

// Places are given in twips; 15 twips make one pixel at 96 dpi.
int px(int twips) { return twips / 15; }

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, const QString& colour = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(px(x), px(y));
    l->adjustSize();
    l->setAttribute(Qt::WA_TranslucentBackground);
    if (!colour.isEmpty()) l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(px(x), px(y), px(w), px(h));
    return b;
}

}  // namespace

Frm_excel2jyu::Frm_excel2jyu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Frm_excel2jyu"));
    setWindowTitle(QStringLiteral("ＥＸＣＥＬ２重起動"));
    setFixedSize(px(5895), px(3495));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(12);
    setFont(f);
    label(this, "Label1", QStringLiteral("Excelが起動しています。"), 300, 180);
    label(this, "Label2", QStringLiteral("この処理はExcelが起動している場合は行えません。"), 300, 570);
    // VB colours are &H00BBGGRR.
    label(this, "Label3", QStringLiteral("Excelを終了させてください。"), 300, 960, QStringLiteral("#0000C0"));
    label(this, "Label4", QStringLiteral("処理の選択"), 300, 1380, QStringLiteral("#800000"));
    optTyudan_ = option(this, "optTyudan", QStringLiteral("処理を中断する"), 480, 1740, 4875, 315);
    optZokkou_ = option(this, "optZokkou", QStringLiteral("Excelを終了したので、処理を続行する。"), 480, 2160, 4875, 315);
    optAutoQuit_ =
        option(this, "optAutoQuit", QStringLiteral("Excelを自動終了させて、処理を続行する。"), 480, 2580, 5175, 315);
    auto* group = new QButtonGroup(this);
    for (auto* b : {optTyudan_, optZokkou_, optAutoQuit_}) group->addButton(b);
    optAutoQuit_->setChecked(true);
    cmdF12_ = new QPushButton(QStringLiteral("選択した処理を行う"), this);
    cmdF12_->setObjectName(QStringLiteral("cmdF12"));
    cmdF12_->setGeometry(px(3180), px(3060), px(2655), px(375));
    cmdF12_->setAutoDefault(false);
    // Accepting hides the dialog, which ends its modal display.
    connect(cmdF12_, &QPushButton::clicked, this, &QDialog::accept);
}

Frm_excel2jyu::Choice Frm_excel2jyu::choice() const {
    if (optTyudan_->isChecked()) return Choice::Tyudan;
    if (optZokkou_->isChecked()) return Choice::Zokkou;
    return Choice::AutoQuit;
}

void Frm_excel2jyu::setChoice(Choice c) {
    (c == Choice::Tyudan ? optTyudan_ : c == Choice::Zokkou ? optZokkou_ : optAutoQuit_)->setChecked(true);
}

void Frm_excel2jyu::showEvent(QShowEvent* event) {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // Two screens side by side (wider than 1280 px): centre on the left one.
        const int width = g.width() > px(19200) ? g.width() / 2 : g.width();
        move(g.x() + (width - this->width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

}  // namespace kx
