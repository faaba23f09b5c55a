/*
 * Builds the menu window from twips: the title, a strip of six clickable background pictures, the
 * headings and the launch entries of kLaunchEntries in two columns. Below them come the manual,
 * sample and about entries, the Escape entry and the printer picture. Each entry is a
 * ClickableLabel: a pointer move reports its name to SP_Button_Highlight, and a click starts its
 * action. Escape, the Esc entry and the frame's close all go through cmdESC_Click until
 * markUnloading is called. Form_Load is called after construction to place the window and claim
 * the single-instance lock.
 */
#include "launcher/rkamenu/FRM_RKAMENU1.h"

#include "launcher/frame/Pictures.h"
#include "launcher/rkamenu/RKAMENU_Main.h"
#include "platform/app/ProgramEnd.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/SingleInstance.h"
#include "shared/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kx::rkamenu {
namespace {

// Layout in twips: the title band, the strip of pictures, then two columns.
constexpr int kLeftColumn = 1080, kRightColumn = 6240, kEntryWidth = 4440, kEntryHeight = 390;
// Entry rows lie at kFirstEntry + row * kEntryStep, that is at 2940, 3420, 3900 and onwards.
constexpr int kFirstEntry = 2940, kEntryStep = 480;

void setBackColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

ui::ClickableLabel* clickable(QWidget* parent, const char* name, const QString& caption,
                              const ui::TwipsRect& r) {
    auto* l = new ui::ClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(caption);
    l->setGeometry(ui::toPixels(r));
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

}  // namespace

QFont menuFont(double points, bool bold) { return launcher::launcherFont(points, bold); }

void setForeColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

FRM_RKAMENU1::FRM_RKAMENU1() {
    setObjectName(QStringLiteral("FRM_RKAMENU1"));
    setWindowTitle(QStringLiteral("(RKAMENU1) "));
    ui::setFormSize(this, 11865, 8595);
    setFont(menuFont(11));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The object survives a close, which the window mostly refuses anyway.
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblSeiTitle = clickable(this, "lblSeiTitle", QStringLiteral("ぺけろ様"), {480, 180, 2520, 810});
    lblSeiTitle->setFont(menuFont(26, true));
    lblSeiTitle->setMouseTracking(true);
    // A move over the title shows the guide band; mouseMoveEvent hides it again when the pointer
    // is over the form's bare surface.
    connect(lblSeiTitle, &ui::ClickableLabel::moved, this, [this] { lblGaide->show(); });
    setForeColour(lblSeiTitle, QColor(0x1F, 0x3A, 0x6E));
    lblUE = ui::label(this, "lblUE", QStringLiteral("ＲＦＭ分析"), {3120, 390, 3000, 510});
    lblUE->setFont(menuFont(16, true));
    setForeColour(lblUE, QColor(0x33, 0x33, 0x33));
    shpEn =
        ui::label(this, "shpEn", QStringLiteral("ケクスシステム"), {8520, 420, 2880, 420}, Qt::AlignRight);
    shpEn->setFont(menuFont(13, true));
    setForeColour(shpEn, QColor(0, 0, 0x80));

    // The strip of the six pictures; a click on one makes it the window's.
    Picture1 = ui::panel(this, "Picture1", {480, 1080, 10905, 900}, QColor(0xFF, 0xFF, 0xFF));
    for (int i = 1; i <= 6; ++i) {
        // The pictures start at x = 120, 1920, 3720 and onwards: each is 1680 wide, with a gap of
        // 120 between them.
        auto* img = clickable(Picture1, "", QString(), {120 + (i - 1) * 1800, 90, 1680, 720});
        img->setObjectName(QStringLiteral("imgN1(%1)").arg(i));
        img->setPixmap(QPixmap::fromImage(launcher::backgroundPicture(i, img->size())));
        img->setCursor(Qt::PointingHandCursor);
        // The lambda captures i by value, so each picture passes its own number from 1 to 6.
        connect(img, &ui::ClickableLabel::clicked, this, [i] {
            int index = i;
            SP_Back_Picture(index);
        });
        // imgN1[0] is never filled and stays null.
        imgN1[static_cast<std::size_t>(i)] = img;
    }
    lblGaide = ui::band(this, "lblGaide", QStringLiteral("↑クリックすると背景がかわります"),
                        {480, 2040, 10905, 330}, QColor(0x2F, 0x6F, 0x73));
    lblGaide->setAlignment(Qt::AlignCenter);
    setForeColour(lblGaide, QColor(0xE0, 0xFF, 0xFF));
    lblGaide->hide();

    const QColor green(0, 0x80, 0);
    const auto heading = [&](int index, const QString& caption, int x, int y) {
        QLabel* l = ui::label(this, QStringLiteral("Label3(%1)").arg(index), caption, {x, y, 4800, 390});
        l->setFont(menuFont(13, true));
        setForeColour(l, green);
        Label3[static_cast<std::size_t>(index)] = l;
    };
    // The two upper headings sit 480 twips above their column's first row, at 2460, and 360 twips
    // to the left of it. The heading "保守" is stored at index 0 and heads the entries from 4800
    // down.
    heading(1, QStringLiteral("分析"), kLeftColumn - 360, kFirstEntry - 480);
    heading(2, QStringLiteral("Excel補助処理(ポルカム)"), kRightColumn - 360, kFirstEntry - 480);
    heading(0, QStringLiteral("保守"), kLeftColumn - 360, 4380);

    for (std::size_t i = 0; i < kLaunchEntries.size(); ++i) {
        const LaunchEntry& e = kLaunchEntries[i];
        // The first two launch entries fill the left column's rows 0 and 1. The rest start again
        // at row 0 in the right column, so i = 8 lies at 2940 + 6 * 480 = 5820.
        const bool analysis = i < 2;
        const int row = analysis ? static_cast<int>(i) : static_cast<int>(i) - 2;
        ui::ClickableLabel* l =
            entry(e.control, QString::fromUtf8(e.caption), analysis ? kLeftColumn : kRightColumn,
                  kFirstEntry + row * kEntryStep, kEntryWidth);
        // A label has no tab position of its own: the entry keeps it here.
        l->setProperty("TabIndex", e.tabIndex);
        // The lambda captures e by reference into kLaunchEntries itself, not into a copy.
        connect(l, &ui::ClickableLabel::clicked, this, [&e] { launchEntry(e); });
        launchLabels[i] = l;
    }

    cmdDispManu =
        entry("cmdDispManu", QStringLiteral("操作マニュアルの表示"), kLeftColumn, 4800, kEntryWidth);
    // The note sits below the manual entry and wraps over the 600 twips of its height.
    cmdDummy = clickable(
        this, "cmdDummy",
        QStringLiteral(
            "操作マニュアルの表示には『Adobe Acrobat Reader(アドビ アクロバット リーダー)』が必要です。"),
        {kLeftColumn + 240, 5220, 4560, 600});
    cmdDummy->setWordWrap(true);
    cmdDummy->setFont(menuFont(8.5));
    cmdDispMihon = entry("cmdDispMihon", QStringLiteral("サンプル出力見本"), kLeftColumn, 5940, kEntryWidth);
    cmdAboutUs = entry("cmdAboutUs", QStringLiteral("ぺけろ様について"), kLeftColumn, 6420, kEntryWidth);
    connect(cmdDispManu, &ui::ClickableLabel::clicked, this, [] { SP_Manual_Open(); });
    connect(cmdDispMihon, &ui::ClickableLabel::clicked, this, [] { SP_Sample_Open(); });
    connect(cmdAboutUs, &ui::ClickableLabel::clicked, this, [] { SP_About_Show(); });

    cmdESC = entry("cmdESC", QStringLiteral("Esc:前画面"), 480, 7860, 1920);
    setForeColour(cmdESC, QColor(0, 0, 0x80));
    setBackColour(cmdESC, QColor(255, 255, 0));
    connect(cmdESC, &ui::ClickableLabel::clicked, this, &FRM_RKAMENU1::cmdESC_Click);

    imgHDCopy = hardcopy::printerPicture(this, "imgHDCopy", {11025, 7860, 480, 420});
}

FRM_RKAMENU1::~FRM_RKAMENU1() = default;

ui::ClickableLabel* FRM_RKAMENU1::entry(const char* name, const QString& caption, int x, int y, int width) {
    ui::ClickableLabel* l = clickable(this, name, caption, {x, y, width, kEntryHeight});
    l->setIndent(6);
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    setForeColour(l, Qt::black);
    // Shown only while the entry is lit (its background is filled then).
    setBackColour(l, QColor(128, 255, 255));
    l->setAutoFillBackground(false);
    // Highlighting goes by the entry's objectName, which is why each entry is given its name.
    connect(l, &ui::ClickableLabel::moved, this, [l] { SP_Button_Highlight(l->objectName()); });
    return l;
}

void FRM_RKAMENU1::Form_Load() {
    // The window is centred first; SP_Form_WideScreen then places it for a double display.
    centerOnScreen(this);
    SP_Form_WideScreen(this);
    // The lock is held in instance_ for as long as the window object lives.
    instance_ =
        ui::claimSingleInstance(SysCm::strDataFolder, QStringLiteral("RKAMENU.LCK"), ui::kAlreadyRunning);
}

void FRM_RKAMENU1::setPicture(int index) {
    picture_ = index;
    // The picture is made for the current size; paintEvent draws it unscaled at the top left
    // corner.
    background_ = launcher::backgroundPicture(index, size());
    update();
}

void FRM_RKAMENU1::cmdESC_Click() {
    // SP_Menu_Exit runs before the program ends.
    SP_Menu_Exit();
    app::endProgram(0);
}

void FRM_RKAMENU1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Before any picture is set, only the palette background shows.
    if (background_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void FRM_RKAMENU1::keyPressEvent(QKeyEvent* event) {
    // A disabled window ignores Escape; other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape && isEnabled()) {
        event->accept();
        cmdESC_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FRM_RKAMENU1::closeEvent(QCloseEvent* event) {
    // After markUnloading, a close made by the code goes through.
    if (unloading_) {
        event->accept();
        return;
    }
    // The frame's close leaves the menu as Escape does.
    event->ignore();
    // A close while the window is disabled is simply refused.
    if (isEnabled()) cmdESC_Click();
}

void FRM_RKAMENU1::mouseMoveEvent(QMouseEvent* event) {
    // Only the form's own surface: a control's moves are its own.
    if (!childAt(event->position().toPoint())) lblGaide->hide();
    QWidget::mouseMoveEvent(event);
}

}  // namespace kx::rkamenu
