#include "analysis/steps/frame/StepScreen.h"

#include "analysis/params/ParamFile.h"
#include "analysis/params/ParamFolder.h"
#include "platform/office/Session.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Shell.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/KeyScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

namespace kx::steps {
namespace {

// Adds the tab stops of container's controls to stops in the order the
// screen reads: the next control is, of those with nothing unread to its
// left at its height, the topmost. A frame is read whole where it stands,
// its own controls inside it the same way, so frames side by side are read
// left to right and never in turns.
void addInReadingOrder(QWidget* container, const QWidget* window, QList<QWidget*>& stops) {
    auto isStop = [window](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->window() == window;
    };
    QList<QWidget*> unread;
    for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto inside = c->findChildren<QWidget*>();
        if (isStop(c) || std::any_of(inside.begin(), inside.end(), isStop)) unread << c;
    }
    auto place = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    while (!unread.isEmpty()) {
        QWidget* next = nullptr;
        for (QWidget* c : unread) {
            const QRect r = place(c);
            const bool somethingLeft = std::any_of(unread.begin(), unread.end(), [&](const QWidget* o) {
                const QRect q = place(o);
                return o != c && q.left() < r.left() && q.top() <= r.bottom() && r.top() <= q.bottom();
            });
            if (somethingLeft) continue;
            if (!next || r.top() < place(next).top()) next = c;
        }
        if (!next) next = unread.first();  // only where controls overlap oddly
        unread.removeOne(next);
        if (isStop(next)) stops << next;
        addInReadingOrder(next, window, stops);
    }
}

constexpr int kTitleHeight = 600;
constexpr int kBarHeight = 600;
constexpr int kStatusHeight = 300;
// The kind label's corner, from the form's right edge and top.
constexpr int kKindRight = 3615;
constexpr int kKindTop = 210;

}  // namespace

void setGreyLook(QWidget* box, bool enabled) {
    if (!box) return;
    box->setEnabled(enabled);
    // The colour the box shows while disabled is the disabled group's.
    QPalette p = box->palette();
    const QColor back = enabled ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase);
    // A drop-down list that cannot be typed in paints its face with the button role.
    const bool dropDown = qobject_cast<QComboBox*>(box) && !static_cast<QComboBox*>(box)->isEditable();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, back);
        if (dropDown) p.setColor(group, QPalette::Button, back);
    }
    box->setPalette(p);
    if (auto* view = qobject_cast<QAbstractItemView*>(box)) view->viewport()->setPalette(p);
}

void setKindLabel(QLabel* lblDoko, const QString& kind) {
    const bool decile = kind == QStringLiteral("1");
    lblDoko->setText(decile ? QStringLiteral("デシル分析") : QStringLiteral("RFM分析"));
    ui::setTextColor(lblDoko, decile ? QColor(0x00, 0x80, 0x00) : QColor(0x00, 0x00, 0xC0));
}

StepScreen::StepScreen(const QString& programId, const QString& screenId, const QString& title, int width,
                       int height, QWidget* parent)
    : QWidget(parent), programId_(programId) {
    setObjectName(QStringLiteral("FRM_") + screenId);
    setWindowTitle(QStringLiteral("(") + screenId + QStringLiteral(") "));
    ui::setFormSize(this, width, height);

    // The title band leaves the top right corner to the form: the kind label
    // and the printer picture stand there on the form's own background.
    const QColor teal(0x00, 0x80, 0x80);
    Picture4 = ui::panel(this, "Picture4", {0, 0, width - kKindRight - 120, kTitleHeight}, teal);
    lblTitle = ui::band(Picture4, "lblTitle", QStringLiteral("ぺけろ様分析（") + title + QStringLiteral("）"),
                        {120, 60, width - kKindRight - 360, kTitleHeight - 120}, teal);
    ui::setTitleLook(lblTitle);
    lblDoko = ui::label(this, "lblDoko", QString(), {width - kKindRight, kKindTop, 2160, 300});
    imgHDCopy = hardcopy::printerPicture(this, "imgHDCopy", {width - 780, 60, 480, 480});

    const int barTop = height - kStatusHeight - kBarHeight;
    picRUN = ui::panel(this, "picRUN", {0, barTop, width / 2, kBarHeight});
    picExit = ui::panel(this, "picExit", {width / 2, barTop, width - width / 2, kBarHeight});
    cmdF12 = ui::button(picRUN, "cmdF12", QStringLiteral("F12:次へ"), {width / 2 - 2400, 90, 2100, 420});
    cmdEsc = ui::button(picExit, "cmdEsc", QStringLiteral("ESC:前画面へ"), {300, 90, 2100, 420});
    stb_Guaid = new QStatusBar(this);
    stb_Guaid->setObjectName(QStringLiteral("stb_Guaid"));
    stb_Guaid->setSizeGripEnabled(false);
    stb_Guaid->setGeometry(ui::toPixels({0, height - kStatusHeight, width, kStatusHeight}));

    connect(cmdF12, &QPushButton::clicked, this, [this] { guarded([this] { SP_Step_Run(); }); });
    connect(cmdEsc, &QPushButton::clicked, this, [this] { guarded([this] { SP_Go_Back(); }); });
}

void StepScreen::finishFrame() {
    keys_ = ui::FunctionKeys::install(this);
    keys_->bind(Qt::Key_F12, cmdF12);
    keys_->setCancelButton(cmdEsc);

    QList<QWidget*> stops;
    addInReadingOrder(this, this, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    tabStops_ = stops;

    // The screen's load: centred, into its half of a double display, the kind.
    centerOnScreen(this);
    SP_Form_WideScreen(this);
    setKindLabel(lblDoko, SysCm::strAnaKind);
}

void StepScreen::placeButtonBands(int top) {
    const int from = ui::twipsToPixels(top);
    const int to = stb_Guaid->geometry().top();
    for (QWidget* band : {picRUN, picExit})
        band->setGeometry(band->x(), from, band->width(), to - from);
    for (QPushButton* b : {cmdF12, cmdEsc})
        b->move(b->x(), std::max(0, (to - from - b->height()) / 2));
}

void StepScreen::setTabAfter(QWidget* first, QWidget* second) {
    QWidget::setTabOrder(first, second);
    tabStops_.removeOne(second);
    tabStops_.insert(tabStops_.indexOf(first) + 1, second);
}

QWidget* StepScreen::firstFocus() const {
    for (QWidget* w : tabStops_)
        if (w->isEnabled() && w->isVisibleTo(this)) return w;
    return nullptr;
}

void StepScreen::guarded(const std::function<void()>& action) {
    if (busy()) return;
    serving_ = true;
    action();
    serving_ = false;
}

void StepScreen::showFailure(const StepFailure& f) {
    if (!f.message.isEmpty()) ui::showMessage(f.message, ui::Buttons::Ok, f.icon);
    SP_Focus_Set(f.focus);
}

QString StepScreen::checkResult(const StepOutcome& failure) {
    if (!failure) return QStringLiteral("OK");
    showFailure(*failure);
    return QStringLiteral("NG");
}

void StepScreen::SP_Screen_Load() {
    QString path, result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result);
    SP_Screen_Fill();
    SP_Screen_Enable();
}

void StepScreen::SP_Step_Run() {
    if (SP_Input_Check() != QStringLiteral("OK")) return;
    setEnabled(false);
    OMATIINI& wait = waitWindow();
    wait.show();
    ui::letEventsRun();
    const StepOutcome outcome = SP_Screen_Store(analysisParam());
    QString result = QStringLiteral("OK");
    if (!outcome) {
        QString path;
        SP_FileIo_Syori(QStringLiteral("WRT"), path, result);
    }
    wait.hide();
    ui::letEventsRun();
    if (outcome || result != QStringLiteral("OK")) {
        setEnabled(true);
        activateWindow();  // the wait window had the activation
        if (outcome) showFailure(*outcome);
        return;
    }
    SP_Go_Next();
}

void StepScreen::handOverTo(const QString& id, const std::function<void()>& afterUnload) {
    handingOver_ = true;
    SP_Prm_Save();
    SP_Form_Unload();
    if (afterUnload) afterUnload();
    launch::handOver(id);
}

void StepScreen::SP_Go_Next() {
    const typAnalysisParam& p = analysisParam();
    handOverTo(SP_Next_Program(programId_, StepKey::F12, p.strSprFormatS, SysCm::strAnaKind));
}

void StepScreen::SP_Go_Back() {
    const typAnalysisParam& p = analysisParam();
    handOverTo(SP_Next_Program(programId_, StepKey::Esc, p.strSprFormatS, SysCm::strAnaKind));
}

void StepScreen::SP_Form_Unload() {
    hide();
    ui::letEventsRun(2);
}

int Main(const QString& programId, const std::function<StepScreen*()>& makeScreen, StepStart options) {
    QApplication::setApplicationName(programId);
    ui::letEventsRun(2);
    SP_SysCm_Start();
    if (options.setWorkFiles) SP_WorkFile_Set();
    StepScreen* screen = makeScreen();
    // Started ahead so the first workbook read does not wait for it; a
    // launch that fails is reported when a workbook is read. A step whose
    // filling reads workbooks has it launched before, or every reading of
    // the filling would start and end an engine of its own.
    if (options.launchEngine) {
        office::Session::instance().launch();
        // Its filling waits for the engine and the books: the screen is shown
        // first, with the wait cursor and taking no keys until it is filled.
        screen->setEnabled(false);
        screen->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ui::letEventsRun();
        screen->SP_Screen_Load();
        QApplication::restoreOverrideCursor();
        screen->setEnabled(true);
    } else {
        screen->SP_Screen_Load();
        if (screen->wantsEngine()) office::Session::instance().launch();
    }
    ui::letEventsRun();
    screen->show();
    screen->activateWindow();
    SP_Focus_Set(screen->firstFocus());
    ui::letEventsRun();
    ui::startKeyScript(programId);
    return QApplication::exec();
}

}  // namespace kx::steps
