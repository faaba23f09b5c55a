/*
 * Builds the progress window from a layout and keeps its clock running. Bands are stacked top-down
 * in the units ui::toPixels converts. The phase labels sit in lists indexed from 1, with element 0
 * as a placeholder. openLine hands out line numbers in order, and showText writes a count into a
 * line. Every close is refused until allowClose is called, and key presses are swallowed.
 */
#include "analysis/run/frame/RunWindow.h"

#include "platform/app/Clock.h"
#include "shared/text/VbFormat.h"
#include "shared/ui/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace kx::run {

// RFM: fourteen phase lines with a start-time column and no subtitle.
RunWindowLayout rfmWindowLayout() {
    return {QStringLiteral("FRM_RKARRUN1"),
            QStringLiteral("(RKARRUN1) "),
            QStringLiteral("ぺけろ様分析（分析中）"),
            QString(),
            14,
            true};
}

// Decile: a subtitle under the title and five phase lines without times.
RunWindowLayout decileWindowLayout() {
    return {QStringLiteral("FRM_RKADRUN1"),
            QStringLiteral("(RKADRUN1) "),
            QStringLiteral("ぺけろ様分析（外部データファイル名の指定）"),
            QStringLiteral("分析中"),
            5,
            false};
}

RunWindow::RunWindow(const RunWindowLayout& layout, QWidget* parent) : QWidget(parent), layout_(layout) {
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // width and top use the same units that ui::toPixels and ui::setFormSize receive below; top
    // grows as each band is added.
    const int width = 9000;
    int top = 120;
    auto* title = ui::label(this, QStringLiteral("lblTitle"), QString(), {120, top, width - 240, 420});
    title->setText(layout.title);
    QFont big = title->font();
    big.setPointSize(14);
    big.setBold(true);
    title->setFont(big);
    // The title is 420 high and followed by a 60 gap, so the next band starts 480 lower.
    top += 480;
    if (!layout.subtitle.isEmpty()) {
        auto* sub = ui::label(this, QStringLiteral("lblSubTitle"), QString(), {120, top, width - 240, 330});
        sub->setText(layout.subtitle);
        top += 390;
    }
    auto* hd = ui::label(this, QStringLiteral("imgHDCopy"), QString(), {width - 600, 120, 420, 420},
                         Qt::AlignCenter);
    hd->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(ui::twipsToPixels(420)));

    // Element 0 is filled so that line i sits at index i; only lblTim[0] is a real, hidden label.
    lblPas << nullptr;
    lblKen << nullptr;
    lblTim << ui::label(this, QStringLiteral("lblTim_0"), QString(), {0, 0, 10, 10});
    lblTim[0]->hide();
    top += 120;
    for (int i = 1; i <= layout.lines; ++i) {
        const int y = top + (i - 1) * 360;
        lblPas << ui::label(this, QStringLiteral("lblPas_%1").arg(i), QString(), {240, y, 5400, 315});
        lblKen << ui::label(this, QStringLiteral("lblKen_%1").arg(i), QString(), {5700, y, 1500, 315},
                            Qt::AlignRight);
        lblPas[i]->hide();
        lblKen[i]->hide();
        // lblTim only grows in the RFM layout; openLine reads it only when withTime is set.
        if (layout.withTime) {
            lblTim << ui::label(this, QStringLiteral("lblTim_%1").arg(i), QString(), {7500, y, 1200, 315});
            lblTim[i]->hide();
        }
    }
    // This step skips past the lines and a gap. For RFM that gives 720+14*360+120 = 5880 for the
    // status bar, and a form 6210 high.
    top += layout.lines * 360 + 120;

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stb_Guaid"));
    bar->setSizeGripEnabled(false);
    date_ = new QLabel(bar);
    time_ = new QLabel(bar);
    bar->addWidget(date_, 1);
    bar->addWidget(time_, 1);
    bar->setGeometry(ui::toPixels({0, top, width, 330}));
    ui::setFormSize(this, width, top + 330);
    // Fills the date and time at once, rather than leaving them blank until the first timeout one
    // second later.
    tick();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &RunWindow::tick);
    clock->start(1000);
}

void RunWindow::tick() {
    const QDateTime now = app::now();
    // In vbFormatDate's patterns "nn" is minutes, while "mm" in the date is the month.
    date_->setText(vbFormatDate(now, QStringLiteral("yyyy/mm/dd")));
    time_->setText(vbFormatDate(now, QStringLiteral("hh:nn:ss")));
}

int RunWindow::openLine(const QString& phaseText) {
    // The counter rises on every call, even past the last line, so once the lines are used up each
    // later call returns 0.
    const int n = ++intPhaseNo_;
    if (n > layout_.lines) return 0;
    if (layout_.withTime) {
        lblTim[n]->setText(vbFormatDate(app::now(), QStringLiteral("hh:nn:ss")));
        lblTim[n]->show();
    }
    lblPas[n]->setText(phaseText);
    lblKen[n]->setText(QString());
    lblPas[n]->show();
    lblKen[n]->show();
    // Paints the new line while the caller keeps the thread busy with its phase.
    QCoreApplication::processEvents();
    return n;
}

void RunWindow::showText(int line, const QString& text) {
    // Lines out of range are ignored, including the 0 that openLine returns when every line is in
    // use.
    if (line >= 1 && line <= layout_.lines) lblKen[line]->setText(text);
}

void RunWindow::closeEvent(QCloseEvent* event) {
    // A close from the title bar or the system is ignored until allowClose has set closing_.
    if (closing_) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Accepting the event stops it here, so no key reaches a parent widget.
void RunWindow::keyPressEvent(QKeyEvent* event) { event->accept(); }

}  // namespace kx::run
