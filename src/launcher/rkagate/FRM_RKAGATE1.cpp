/*
 * Builds the start screen's widgets, connects each click to a routine of the start screen's
 * program or the version check, and holds the single-instance claim for as long as the form lives.
 * The form is made by showGate, which calls Form_Load before showing it. The bird's position is
 * kept in twips in toriLeft and toriTop, and moveTori keeps those fields and the widget in step
 * during the flight.
 */
#include "launcher/rkagate/FRM_RKAGATE1.h"

#include "launcher/frame/Pictures.h"
#include "launcher/frame/SuiteSettings.h"
#include "launcher/rkagate/RKAGATE_Main.h"
#include "launcher/rkagate/Sub_VLS_COMON.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Documents.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/SingleInstance.h"
#include "shared/ui/WindowPlacement.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kx::rkagate {
namespace {

// Side of the bird's square in twips; its pixel side comes from the converted geometry.
constexpr int kToriSide = 480;

// The two links of the picture: underlined dark blue, the pointing hand, one tool tip.
ui::ClickableLabel* link(QWidget* parent, const char* name, const ui::TwipsRect& r) {
    auto* l = new ui::ClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(ui::toPixels(r));
    l->setFocusPolicy(Qt::NoFocus);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("最新版があるか定期的にチェックしてください。"));
    QFont f = launcher::launcherFont(10);
    f.setUnderline(true);
    l->setFont(f);
    ui::setTextColor(l, QColor(0, 0, 0x80));
    return l;
}

}  // namespace

FRM_RKAGATE1::FRM_RKAGATE1() {
    setObjectName(QStringLiteral("FRM_RKAGATE1"));
    setWindowTitle(QStringLiteral("(RKAGATE1)"));
    ui::setFormSize(this, 8835, 5025);
    setFont(launcher::launcherFont(10));
    // Closing does not delete the form; SP_Form_Unload removes it with deleteLater and clears the
    // pointer that gateForm returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The buttons first: "終了" is first in tab order, "メニューへ" second.
    cmdESC = ui::button(this, "cmdESC", QStringLiteral("終了"), {120, 4575, 1560, 390});
    cmdRKAGATE = ui::button(this, "cmdRKAGATE", QStringLiteral("メニューへ"), {7155, 4575, 1560, 390});
    connect(cmdESC, &QPushButton::clicked, this, &FRM_RKAGATE1::cmdESC_Click);
    connect(cmdRKAGATE, &QPushButton::clicked, this, &FRM_RKAGATE1::cmdRKAGATE_Click);

    // The picture box is wider than the window: the window clips its right edge.
    Picture1 = ui::panel(this, "Picture1", {0, 0, 9000, 4515});
    // This label is created first among Picture1's children, so the labels, printer picture and
    // bird made after it are stacked above the welcome picture.
    auto* welcome = new QLabel(Picture1);
    welcome->setGeometry(Picture1->rect());
    welcome->setPixmap(QPixmap::fromImage(launcher::welcomePicture(Picture1->size())));
    imgHDCopy = hardcopy::printerPicture(Picture1, "imgHDCopy", {120, 120, 480, 420});
    Label1 = ui::label(Picture1, "Label1", QStringLiteral("ＲＦＭ分析"), {720, 180, 3600, 540});
    Label1->setFont(launcher::launcherFont(18, true));
    ui::setTextColor(Label1, QColor(0x1F, 0x3A, 0x6E));
    Label2 = ui::label(Picture1, "Label2", QStringLiteral("ぺけろ様にようこそ"), {720, 1200, 7200, 720});
    Label2->setFont(launcher::launcherFont(24, true));
    ui::setTextColor(Label2, QColor(0x1F, 0x3A, 0x6E));

    imgTori = new ui::ClickableLabel(Picture1);
    imgTori->setObjectName(QStringLiteral("imgTori"));
    imgTori->setFocusPolicy(Qt::NoFocus);
    // The geometry is set before the picture is made, because birdPicture takes the converted
    // pixel width as its side.
    imgTori->setGeometry(ui::toPixels({toriLeft, toriTop, kToriSide, kToriSide}));
    imgTori->setPixmap(QPixmap::fromImage(launcher::birdPicture(imgTori->width())));
    connect(imgTori, &ui::ClickableLabel::clicked, this, &FRM_RKAGATE1::imgTori_Click);

    lblCheck = link(Picture1, "lblCheck", {720, 3420, 3600, 330});
    lblCheck->setText(QStringLiteral("更新情報のチェック"));
    connect(lblCheck, &ui::ClickableLabel::clicked, this, &FRM_RKAGATE1::lblCheck_Click);
    Label3 = link(Picture1, "Label3", {720, 3840, 7920, 330});
    QString page = launcher::supportPageUrl();
    Label3->setVisible(!page.isEmpty());
    // The label shows the page without its extension: site + "/zelkop/support.htm" becomes site +
    // "/zelkop/support" before the suffix is added. An empty page stays empty, and the label is
    // hidden.
    page.chop(4);  // ".htm"
    Label3->setText(page + QStringLiteral("(サポート情報へ）"));
    connect(Label3, &ui::ClickableLabel::clicked, this, &FRM_RKAGATE1::Label3_Click);

    ui::FunctionKeys::install(this)->setCancelButton(cmdESC);
}

FRM_RKAGATE1::~FRM_RKAGATE1() = default;

void FRM_RKAGATE1::Form_Load() {
    // The claim is kept in instance_ and lasts until the form is destroyed.
    instance_ = ui::claimSingleInstance(SysCm::strDataFolder, QStringLiteral("RKAGATE.LCK"),
                                        QStringLiteral("すでに起動されています"));
    centerOnScreen(this);
    SP_Form_WideScreen(this);
}

void FRM_RKAGATE1::cmdRKAGATE_Click() { SP_Gate_Launch(QStringLiteral("RKAMENU")); }

void FRM_RKAGATE1::cmdESC_Click() { SP_Gate_Exit(); }

void FRM_RKAGATE1::imgTori_Click() { SP_Tori_Login(); }

void FRM_RKAGATE1::lblCheck_Click() { SP_Version_Check(this); }

// Reads the address again instead of using the label's text, which lacks the ".htm" extension.
void FRM_RKAGATE1::Label3_Click() {
    // A page that cannot be shown has said why; the start screen stays.
    SP_Url_Disp(launcher::supportPageUrl());
}

void FRM_RKAGATE1::moveTori(int left, int top) {
    toriLeft = left;
    toriTop = top;
    imgTori->move(ui::twipsToPixels(left), ui::twipsToPixels(top));
}

}  // namespace kx::rkagate
