/*
 * Makes printed hard copies of a window. SP_HdCopy grabs the window and shows it in the FRM_HDCOPY
 * preview, run modally. That form's buttons record the user's decision in the hidden lblState and
 * hide the form. When the decision is "OK", printPicture draws the picture and a date stamp on a
 * landscape page. The chosen printer and an optional PDF target are kept in statics that
 * printPicture reads, so a choice made in one preview holds for later prints. The clipboard button
 * instead leads to SP_HdCopy_Clip, which previews and prints the clipboard's image. printerPicture
 * makes a clickable printer icon that starts SP_HdCopy on its own window.
 */
#include "shared/hardcopy/HardCopy.h"

#include "platform/app/Clock.h"
#include "platform/ui/MessageBox.h"
#include "shared/text/VbFormat.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <functional>

namespace kx {
namespace {

// Where the date stamp stands on the form, in pixels.
const QPoint kStampAt = ui::toPixels({9240, 105, 0, 0}).topLeft();

// Empty until the user sets a printer; while empty, printing keeps QPrinter's default printer.
QString& chosenPrinter() {
    static QString name;
    return name;
}

// When this is not empty, printing writes a PDF here instead of using any chosen printer.
QString& pdfTarget() {
    static QString path;
    return path;
}

// The form's buttons are set in a smaller size than its text.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const ui::TwipsRect& r) {
    QPushButton* b = ui::button(parent, name, text, r);
    QFont f = b->font();
    f.setPointSizeF(11.25);
    b->setFont(f);
    return b;
}

bool clipboardHasPicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Only an image counts, so text on the clipboard is the same as nothing.
    return data && data->hasImage();
}

QPixmap clipboardPicture() { return QGuiApplication::clipboard()->pixmap(); }

// The whole window as it draws itself; the window manager's frame is not ours to draw.
QPixmap capture(QWidget* form) { return form->window()->grab(); }

// Shows the preview of picture and prints what printing gives when the user
// confirms. True when the user asked for the clipboard's hard copy instead.
bool previewAndPrint(const QPixmap& picture, const std::function<QPixmap()>& printing) {
    // lblState is preset to "CANCEL", so any end other than the print button prints nothing.
    FRM_HDCOPY preview(QApplication::activeWindow());
    preview.lblState->setText(QStringLiteral("CANCEL"));
    preview.lblDate->setText(hardcopy::dateStamp());
    preview.lblDate->adjustSize();
    preview.setPreview(picture);
    preview.exec();
    if (preview.lblState->text() == QLatin1String("OK")) {
        QString error;
        // printing() is called only after the user confirms. For the clipboard preview it reads
        // the clipboard again at that moment.
        if (!hardcopy::printPicture(printing(), hardcopy::dateStamp(), error))
            ui::showMessage(error, ui::Buttons::Ok, ui::Icon::None);
    }
    // True only after the clipboard button; the caller then starts a clipboard round.
    return preview.clipboardAsked();
}

}  // namespace

FRM_HDCOPY::FRM_HDCOPY(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_HDCOPY"));
    setWindowTitle(QStringLiteral("ハードコピー"));
    // A tool window kept on top, with a title bar but without frame buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    ui::setFormSize(this, 11880, 8970);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QFont f(QStringLiteral("ＭＳ 明朝"));
    f.setPointSize(12);
    setFont(f);

    cmdExit = button(this, "cmdExit", QStringLiteral("キャンセル"), {90, 60, 1455, 345});
    cmdPrint = button(this, "cmdPrint", QStringLiteral("この画面を印刷する"), {1605, 60, 2430, 345});
    cmdClip = button(this, "cmdClip", QStringLiteral("クリップボード内容"), {4080, 60, 2430, 345});
    cmdPrnSel = button(this, "cmdPrnSel", QStringLiteral("プリンタ選択"), {6540, 60, 1770, 345});
    // Tab moves from the print button to the cancel button.
    setTabOrder(cmdPrint, cmdExit);

    lblDate = new QLabel(QStringLiteral("Label1"), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    // The preview stamp stands where printPicture draws it on the page, so the preview and the
    // print agree.
    lblDate->move(kStampAt);
    // Hidden state holder: "OK" means print, "CAN" means cancelled, and "CANCEL" is the preset,
    // which is also set by the clipboard button.
    lblState = ui::label(this, "lblState", QStringLiteral("Label1"), {10380, 60, 1095, 255});
    lblState->hide();

    imgPRE = ui::label(this, "imgPRE", QString(), {60, 420, 11745, 8475});
    imgPRE->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The printer selection panel stays hidden until the printer button shows it over the preview.
    picPrnSel = new QFrame(this);
    picPrnSel->setObjectName(QStringLiteral("picPrnSel"));
    picPrnSel->setFrameShape(QFrame::Box);
    picPrnSel->setAutoFillBackground(true);
    picPrnSel->setGeometry(ui::toPixels({2400, 2280, 6915, 3075}));
    lstPrnSel = ui::list(picPrnSel, "lstPrnSel", {0, 0, 6855, 2700});
    Command1 = button(picPrnSel, "Command1", QStringLiteral("ｷｬﾝｾﾙ"), {0, 2700, 795, 315});
    Command2 = button(picPrnSel, "Command2", QStringLiteral("設定"), {6060, 2700, 795, 315});
    picPrnSel->hide();

    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        lblState->setText(QStringLiteral("OK"));
        // Hiding the form ends its modal exec, which returns control to previewAndPrint.
        hide();
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        lblState->setText(QStringLiteral("CAN"));
        hide();
    });
    connect(cmdClip, &QPushButton::clicked, this, [this] {
        lblState->setText(QStringLiteral("CANCEL"));
        clipboardAsked_ = true;
        hide();
    });
    connect(cmdPrnSel, &QPushButton::clicked, this, &FRM_HDCOPY::SP_Printer_List);
    connect(Command1, &QPushButton::clicked, picPrnSel, &QWidget::hide);
    connect(Command2, &QPushButton::clicked, this, &FRM_HDCOPY::SP_Printer_Set);
    connect(lstPrnSel, &QListWidget::itemDoubleClicked, this, &FRM_HDCOPY::SP_Printer_Set);

    move(0, 0);
}

// Escape and closing go through the cancel button, so they leave lblState as "CAN" just as the
// button does.
void FRM_HDCOPY::reject() { cmdExit->click(); }

void FRM_HDCOPY::setPreview(const QPixmap& picture) {
    // A null picture leaves the preview empty.
    if (picture.isNull()) return;
    // The picture is fitted into the preview area with its proportions kept.
    imgPRE->setPixmap(picture.scaled(imgPRE->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FRM_HDCOPY::SP_Printer_List() {
    picPrnSel->show();
    picPrnSel->raise();
    // The list is refilled on each opening, so printers added since the last opening appear.
    lstPrnSel->clear();
    lstPrnSel->addItems(QPrinterInfo::availablePrinterNames());
}

void FRM_HDCOPY::SP_Printer_Set() {
    const QListWidgetItem* item = lstPrnSel->currentItem();
    if (!item) return;
    const QString name = item->text();
    // A name no longer among the available printers is ignored and the panel stays open.
    if (!QPrinterInfo::availablePrinterNames().contains(name)) return;
    // The choice holds for this and every later print in the program.
    hardcopy::setCurrentPrinter(name);
    picPrnSel->hide();
    ui::showMessage(name + QStringLiteral("に設定しました"));
}

void SP_HdCopy(QWidget* form) {
    if (!form) return;
    const QPixmap picture = capture(form);
    // Printing uses the same capture that the preview showed, not a new grab.
    if (previewAndPrint(picture, [picture] { return picture; })) SP_HdCopy_Clip();
}

void closeHardCopyPreviews() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<FRM_HDCOPY*>(w)) {
            preview->hide();
            preview->deleteLater();
        }
}

void SP_HdCopy_Clip() {
    // The clipboard preview offers its own clipboard button: each press starts another round.
    for (;;) {
        // Each round either ends with this message or, through previewAndPrint, goes around again
        // only when the clipboard button was pressed.
        if (!clipboardHasPicture()) {
            ui::showMessage(
                QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞに画面がありません\r"
                               "印刷したい画面を指定するのは、\r"
                               "Alt を押しながら print を押します\r"));
            return;
        }
        if (!previewAndPrint(clipboardPicture(), clipboardPicture)) return;
    }
}

namespace hardcopy {

// Taken from the program clock, so the preview and the page can differ when seconds pass between
// them.
QString dateStamp() { return vbFormatDate(app::now(), QStringLiteral("YYYY/MM/DD HH:MM:SS")); }

QString currentPrinter() { return chosenPrinter(); }
void setCurrentPrinter(const QString& name) { chosenPrinter() = name; }
void setPrintToFile(const QString& pdfPath) { pdfTarget() = pdfPath; }

bool printPicture(const QPixmap& picture, const QString& stamp, QString& error) {
    if (picture.isNull()) {
        error = QStringLiteral("印刷する画面がありません");
        return false;
    }
    // High resolution uses the printer's own resolution for the page.
    QPrinter printer(QPrinter::HighResolution);
    // A PDF target takes precedence over a chosen printer; with neither, QPrinter's default
    // printer is used.
    if (!pdfTarget().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfTarget());
    } else if (!chosenPrinter().isEmpty()) {
        printer.setPrinterName(chosenPrinter());
    }
    // A captured screen is wider than tall.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("ハードコピー"));

    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("印刷できませんでした。プリンタが見つからないか、使用できません。");
        return false;
    }
    // The page shows what the maximised preview showed: a screen-sized white
    // area, the picture at its top-left corner and the stamp over it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The area only grows: it is widened to hold the picture and the stamp. A 1920x1040 screen
    // with a 1280x800 picture stays 1920x1040.
    QSize area = screen ? screen->availableSize() : picture.size();
    QFont font(QStringLiteral("ＭＳ 明朝"));  // as the preview shows the stamp
    font.setPixelSize(16);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    area = area.expandedTo(picture.size())
               .expandedTo(
                   QSize(kStampAt.x() + metrics.horizontalAdvance(stamp), kStampAt.y() + metrics.height()));
    const QRect page = painter.viewport();
    // The area is scaled to fit the page with its proportions kept: 1920x1040 onto a 6600x4800
    // page gives 6600x3575.
    const QSize fitted = area.scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(QRect(page.topLeft(), fitted));
    // The window and viewport pair lets every drawing call below use screen pixels.
    painter.setWindow(QRect(QPoint(0, 0), area));
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
    painter.drawPixmap(0, 0, picture);
    painter.setPen(Qt::black);
    // The stamp box runs from the stamp point to the right edge of the area, one text line high.
    painter.drawText(QRect(kStampAt, QSize(area.width() - kStampAt.x(), metrics.height())),
                     Qt::AlignLeft | Qt::AlignTop, stamp);
    // Errors that only show when the job is finished are reported here with their own message.
    if (!painter.end()) {
        error = QStringLiteral("印刷できませんでした。プリンタを確認して下さい。");
        return false;
    }
    return true;
}

namespace {

// Drawn rather than shipped as a file: the picture is a few strokes.
QPixmap printerPixmap(const QSize& size) {
    QPixmap pm(size);
    // A transparent fill lets the label's background show around the strokes.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every stroke is a fraction of the size, so the icon scales with the label.
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.28, h * 0.08, w * 0.44, h * 0.34));  // paper going in
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRectF(w * 0.08, h * 0.38, w * 0.84, h * 0.36));  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.24, h * 0.62, w * 0.52, h * 0.30));  // paper coming out
    p.setBrush(QColor(0x00, 0x80, 0x00));
    p.drawEllipse(QRectF(w * 0.78, h * 0.45, w * 0.07, h * 0.07));
    return pm;
}

}  // namespace

ui::ClickableLabel* printerPicture(QWidget* parent, QAnyStringView name, const ui::TwipsRect& r) {
    auto* l = new ui::ClickableLabel(parent);
    l->setObjectName(name);
    l->setGeometry(ui::toPixels(r));
    l->setFocusPolicy(Qt::NoFocus);
    // The pixmap is drawn after the geometry is set, because it takes the label's size.
    l->setPixmap(printerPixmap(l->size()));
    l->setCursor(Qt::PointingHandCursor);
    // The window is looked up at click time, so the icon prints whatever top-level window holds it
    // then.
    QObject::connect(l, &ui::ClickableLabel::clicked, l, [l] { SP_HdCopy(l->window()); });
    return l;
}

}  // namespace hardcopy
}  // namespace kx
