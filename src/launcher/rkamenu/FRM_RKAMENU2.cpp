/*
 * The About box, with every control built in the constructor at twip positions and sizes that the
 * ui helpers turn into pixels. fill puts the version file's first line in lblVer and its other
 * lines in List1, and shows the support link only when a URL exists. The box opens at the small
 * height, which hides List1; "詳細" raises it and grows it to show the list. "OK", Escape and the
 * frame's close all hide the box and schedule its deletion, so the next use builds a new, small
 * box.
 */
#include "launcher/rkamenu/FRM_RKAMENU2.h"

#include "launcher/frame/Pictures.h"
#include "launcher/frame/SuiteSettings.h"
#include "launcher/frame/VersionFile.h"
#include "launcher/rkamenu/FRM_RKAMENU1.h"
#include "shared/launch/Documents.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/WindowPlacement.h"

#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace kx::rkamenu {
namespace {

// List1 starts at 3210, just below kSmallHeight (3195), so it is cut off until the form takes
// kLargeHeight, where its bottom at 7755 (3210 + 4545) fits.
constexpr int kWidth = 5955, kSmallHeight = 3195, kLargeHeight = 8220, kMoveUp = 2000;

}  // namespace

FRM_RKAMENU2::FRM_RKAMENU2() {
    setObjectName(QStringLiteral("FRM_RKAMENU2"));
    setWindowTitle(QStringLiteral("ぺけろ様について"));
    setModal(false);
    setFont(menuFont(9.5));
    ui::setFormSize(this, kWidth, kSmallHeight);

    Image1 = ui::label(this, "Image1", QString(), {360, 240, 840, 840});
    // The icon is drawn at the label's own pixel width, so it fills the square label.
    Image1->setPixmap(QPixmap::fromImage(launcher::suiteIcon(Image1->width())));
    Label1[0] = ui::label(this, "Label1(0)", QStringLiteral("ＲＦＭ分析"), {1440, 180, 4200, 330});
    Label1[0]->setFont(menuFont(11, true));
    Label1[1] = ui::label(this, "Label1(1)", QStringLiteral("ぺけろ様"), {1440, 510, 4200, 570});
    Label1[1]->setFont(menuFont(18, true));
    // Stays empty until fill reads the version file.
    lblVer = ui::label(this, "lblVer", QString(), {0, 1170, kWidth, 300}, Qt::AlignHCenter);
    Label1[2] = ui::label(this, "Label1(2)", QStringLiteral("ケクスシステム"), {0, 1470, kWidth, 300},
                          Qt::AlignHCenter);

    Label3 = new ui::ClickableLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(ui::toPixels({0, 1770, kWidth, 300}));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setCursor(Qt::PointingHandCursor);
    QFont link = Label3->font();
    link.setUnderline(true);
    Label3->setFont(link);
    setForeColour(Label3, QColor(0, 0, 0x80));
    // A click on the link opens the URL that fill put in the label's text.
    connect(Label3, &ui::ClickableLabel::clicked, this, &FRM_RKAMENU2::Label3_Click);

    Label4 = ui::label(
        this, "Label4",
        QStringLiteral("本ソフトウェアの使用により生じた損害について、作成者は一切の責任を負いません。"),
        {240, 2100, kWidth - 480, 480}, Qt::AlignHCenter);
    Label4->setWordWrap(true);
    Label4->setFont(menuFont(8));

    cmdSyo = ui::button(this, "cmdSyo", QStringLiteral("詳細"), {3120, 2670, 1260, 390});
    Command1 = ui::button(this, "Command1", QStringLiteral("OK"), {4500, 2670, 1260, 390});
    connect(cmdSyo, &QPushButton::clicked, this, &FRM_RKAMENU2::cmdSyo_Click);
    connect(Command1, &QPushButton::clicked, this, &FRM_RKAMENU2::Command1_Click);

    List1 = ui::list(this, "List1", {0, 3210, kWidth, 4545});
}

void FRM_RKAMENU2::Form_Load() {
    centerOnScreen(this);
    SP_Form_WideScreen(this);
}

void FRM_RKAMENU2::fill(const QString& versionFile) {
    lblVer->clear();
    const launcher::VersionFile v = launcher::readVersionFile(versionFile);
    lblVer->setText(v.versionLine);
    // SP_About_Show calls fill again for a box that is already open, so the old lines are cleared
    // first to avoid listing them twice.
    List1->clear();
    List1->addItems(v.furtherLines);
    const QString page = launcher::supportPageUrl();
    Label3->setText(page);
    // With no URL the label is hidden, so no empty link can be clicked.
    Label3->setVisible(!page.isEmpty());
}

void FRM_RKAMENU2::Command1_Click() {
    hide();
    // Deleting the box makes the menu's QPointer to it null, so the next About builds a new box at
    // the small height.
    deleteLater();
}

void FRM_RKAMENU2::cmdSyo_Click() {
    // Hidden so it cannot be pressed again: a second press would raise the form by another
    // kMoveUp.
    cmdSyo->hide();
    // The form rises by 2000 and grows by 5025 (8220 − 3195), so its bottom ends 3025 lower than
    // before.
    move(x(), y() - ui::twipsToPixels(kMoveUp));
    ui::setFormSize(this, kWidth, kLargeHeight);
}

void FRM_RKAMENU2::Label3_Click() {
    // A page that cannot be shown has said why; the menu goes on.
    SP_Url_Disp(Label3->text());
}

// Escape and the frame's close go through Command1_Click, so they destroy the box as "OK" does.
void FRM_RKAMENU2::reject() { Command1_Click(); }

}  // namespace kx::rkamenu
