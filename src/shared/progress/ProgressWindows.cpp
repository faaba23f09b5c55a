/*
 * Builds the two progress dialogs of long jobs and drives the larger one. Both carry only a title
 * bar, ignore closes from the window system, and are created lazily behind QPointers, so a deleted
 * progress window is simply rebuilt on the next call. The stop button only sets the shared
 * strTyudan to "CAN" after the user confirms, and the running job must poll it. SP_Omati_Disp and
 * SP_Syorityu_Disp write the count and the bar into the progress window and run pending events, so
 * the window repaints during the job's loop.
 */
#include "shared/progress/ProgressWindows.h"

#include "platform/ui/MessageBox.h"
#include "shared/text/VbFormat.h"
#include "shared/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace kx {

QString strTyudan;

namespace {

using ui::kTwipsPerPixel;

// Centred on the display; the progress window stands in the left half of a
// double-width display.
void centre(QWidget* w, bool leftHalfOnWideScreen) {
    // The window is centred first; when wideScreenLeft gives an offset, only x is moved and the
    // centred y is kept.
    centerOnScreen(w);
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!leftHalfOnWideScreen || !screen) return;
    const QRect s = screen->geometry();
    if (const auto left = wideScreenLeft(s.width(), w->frameGeometry().width(), QStringLiteral("HIDA")))
        w->move(s.x() + *left, w->y());
}

// A label of the form in its own type size.
QLabel* label(QWidget* parent, const char* name, int x, int y, int w, int h, Qt::Alignment align,
              const QString& family, int points) {
    QLabel* l = ui::label(parent, name, QString(), {x, y, w, h}, align);
    QFont f = l->font();
    f.setFamily(family);
    f.setPointSize(points);
    l->setFont(f);
    return l;
}

QProgressBar* bar(QWidget* parent, const char* name, int x, int y, int w, int h) {
    // The bar shows a percentage from 0 to 100, with no text drawn on it.
    auto* b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(ui::toPixels({x, y, w, h}));
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

// CustomizeWindowHint with only WindowTitleHint drops the close, minimise and maximise buttons.
constexpr Qt::WindowFlags kNoControlBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The QPointer nulls itself when the window is deleted, which excelRunWindowLoaded and
// excelRunWindow rely on.
QPointer<Frm_excelRun>& excelRun() {
    static QPointer<Frm_excelRun> w;
    return w;
}

QString countText(std::int32_t done, std::int32_t total) {
    return vbFormat(done, QStringLiteral("##,###")) + QLatin1Char('/') +
           vbFormat(total, QStringLiteral("##,###"));
}

// The bar moves only for a ratio it can show; otherwise it keeps its value.
void setBar(QProgressBar* b, std::int32_t done, std::int32_t total) {
    // A zero total would divide by zero, and a NaN ratio fails the range test as well. Done 3 of 8
    // gives 0.375 and the bar at 37 (truncated); 9 of 8 gives 1.125, and the bar keeps its value.
    if (total == 0) return;
    const float ratio = float(double(done) / double(total));
    if (!(ratio >= 0.0f && ratio <= 1.0f)) return;
    b->setValue(int(ratio * 100.0f));
}

}  // namespace

Frm_excelRun::Frm_excelRun(QWidget* parent) : QDialog(parent, kNoControlBox) {
    setObjectName(QStringLiteral("Frm_excelRun"));
    setWindowTitle(QStringLiteral("経過表示"));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(12);
    setFont(f);
    ui::setFormSize(this, 8955, 1680);

    fraExcel = ui::frame(this, "fraExcel", QStringLiteral("Excel実行中"), {0, 0, 8955, 1680});

    const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック");
    lblKey1 = label(this, "lblKey1", 60, 60, 8475, 315, Qt::AlignHCenter, pGothic, 12);
    lblKey2 = label(this, "lblKey2", 60, 450, 8805, 615, Qt::AlignHCenter, pGothic, 12);
    lblKey2->setWordWrap(true);
    lblKey3 = label(this, "lblKey3", 60, 840, 8475, 315, Qt::AlignHCenter, pGothic, 12);
    lblD1 = label(this, "lblD1", 90, 1080, 8745, 315, Qt::AlignHCenter, pGothic, 12);
    lblKen4 = label(this, "lblKen4", 60, 1200, 8025, 315, Qt::AlignHCenter, pGothic, 9);
    lblKen4->setStyleSheet(QStringLiteral("color: #804000;"));
    lblKen4->hide();
    lblKen1 = label(this, "lblKen1", 7455, 1410, 1470, 255, Qt::AlignRight, pGothic, 12);
    lblKen1->setText(QStringLiteral("2/2"));
    proBAR = bar(this, "proBAR", 0, 1440, 7245, 210);
    lblKen2 = label(this, "lblKen2", 7485, 1680, 660, 255, Qt::AlignRight, f.family(), 12);
    lblKen2->setText(QStringLiteral("1/1"));
    proBAR2 = bar(this, "proBAR2", 0, 1680, 7395, 210);

    Command1 = ui::button(this, "Command1", QStringLiteral("中断"), {8250, 30, 675, 375});
    QFont mincho(QStringLiteral("ＭＳ Ｐ明朝"));
    mincho.setPointSizeF(11.25);
    Command1->setFont(mincho);
    // Clicking only asks; the job learns the answer through strTyudan.
    connect(Command1, &QPushButton::clicked, this, &Frm_excelRun::askToStop);

    centre(this, true);
}

void Frm_excelRun::askToStop() {
    // Answering No leaves strTyudan as it was, even when it already holds "CAN".
    if (ui::showMessage(QStringLiteral("処理を中断してもよろしいですか？"), ui::Buttons::YesNo,
                        ui::Icon::Question) == ui::Answer::Yes)
        strTyudan = QStringLiteral("CAN");
}

void Frm_excelRun::closeEvent(QCloseEvent* event) {
    // Spontaneous closes come from the window system, the title bar for example, and are ignored;
    // a close() called by the program still goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

Frm_excelRun& excelRunWindow() {
    // The window is created without a parent and is not shown here; the caller shows it.
    if (!excelRun()) excelRun() = new Frm_excelRun;
    return *excelRun();
}

bool excelRunWindowLoaded() { return !excelRun().isNull(); }

// Deleting a null pointer does nothing, so a second unload has no effect.
void unloadExcelRunWindow() { delete excelRun().data(); }

void SP_Omati_Disp(std::int32_t done, std::int32_t total, std::int16_t every) {
    // One counter serves every caller and every job and is kept between jobs. With every 3, the
    // window updates on the third, sixth and so on call.
    static std::int32_t calls = 0;
    if (every < 1) every = 1;
    // Returning early also skips running events, so the interface only responds on the calls that
    // update.
    if (++calls < every) return;
    calls = 0;
    // This loads the window again if it was unloaded.
    Frm_excelRun& w = excelRunWindow();
    w.lblKen1->setText(countText(done, total));
    setBar(w.proBAR, done, total);
    QCoreApplication::processEvents();
}

void SP_Syorityu_Disp(std::int32_t done, std::int32_t total) {
    Frm_excelRun& w = excelRunWindow();
    const int outer = w.frameGeometry().height();
    // The outer height is checked in twips, and the fixed height drops by the excess over 2040
    // twips, so the frame ends at 2040. If 2040 twips is 136 pixels and the frame is 160, the
    // height shrinks by 24.
    if (outer * kTwipsPerPixel >= 2295) w.setFixedHeight(w.height() - (outer - ui::twipsToPixels(2040)));
    w.lblKen1->setText(countText(done, total));
    // The second counter is emptied on each call.
    w.lblKen2->clear();
    setBar(w.proBAR, done, total);
    QCoreApplication::processEvents();
}

OMATIINI::OMATIINI(QWidget* parent) : QDialog(parent, kNoControlBox) {
    setObjectName(QStringLiteral("OMATIINI"));
    setWindowTitle(QStringLiteral("処理の準備中"));
    ui::setFormSize(this, 3480, 825);
    // autoFillBackground makes the palette's window colour paint behind the label.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    setPalette(p);
    Label1 = label(this, "Label1", 225, 300, 3030, 375, Qt::AlignHCenter, QStringLiteral("ＭＳ 明朝"), 12);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    Label1->setText(QStringLiteral("しばらくお待ち下さい"));
    centre(this, false);
}

void OMATIINI::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

OMATIINI& waitWindow() {
    static QPointer<OMATIINI> w;
    // The window is kept until the program ends; nothing in this file deletes it.
    if (!w) w = new OMATIINI;
    return *w;
}

}  // namespace kx
