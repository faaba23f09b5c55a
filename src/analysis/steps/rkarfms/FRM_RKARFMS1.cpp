/*
 * Builds the first screen of the RFM step and moves between it and three other screens. The output
 * screen is made at construction; the rank adjuster and the viewpoint grids are made on first use.
 * Each swap goes through showInstead, and the sub-screens' F12 buttons are wired back here, so
 * their values are copied in on return. SP_Screen_Fill spreads the settings read from the record
 * over this screen and the output screen, and storeInto gathers this screen's part back. F12 runs
 * SP_Rank_Check before handing over, and the reference panel is filled by a scan of the work file.
 */
#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"

#include "analysis/params/ParamFile.h"
#include "analysis/params/ParamFolder.h"
#include "analysis/params/TemplatePicker.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS2.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS4.h"
#include "analysis/steps/rkarfms/FRM_RKARFMSA.h"
#include "analysis/steps/rkarfms/GroupGridView.h"
#include "analysis/steps/rkarfms/Templates.h"
#include "analysis/steps/rkarfms/WorkStats.h"
#include "platform/app/Clock.h"
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/records/RecordFile.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkarfms {

namespace {

// Screen size in the units of every layout rectangle below, handed to StepScreen.
constexpr int kWidth = 14835;
constexpr int kHeight = 8550;

const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kLightYellow(255, 255, 192);
// Shown in each figure label until a scan succeeds, and again after one fails.
const QString kNoFigure = QStringLiteral("............");
const QString kFigureFormat = QStringLiteral("##,###,###,##0");

// A small calendar leaf: the picture of the hint strip.
QPixmap calendarPicture(const QSize& size) {
    // Drawn at the size Image1 gets: a transparent background around a white leaf, a red band over
    // the top 1/3.5 of the leaf and two rows of three dark day marks.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp
    // instead of smeared over two pixels.
    const QRectF leaf(0.5, 1.5, size.width() - 1.0, size.height() - 2.0);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    p.drawRect(leaf);
    p.fillRect(QRectF(leaf.left(), leaf.top(), leaf.width(), leaf.height() / 3.5), QColor(0xC0, 0x00, 0x00));
    p.setPen(Qt::black);
    // Columns are a quarter of the leaf wide, and each mark starts half a column in and is 0.6 of
    // a column wide. With a leaf 16 wide a column is 4, so the marks span 2 to 4.4, 6 to 8.4 and
    // 10 to 12.4 from the leaf's left edge, with rows at 42% and 70% of its height.
    const qreal cell = leaf.width() / 4;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            p.fillRect(QRectF(leaf.left() + cell * (c + 0.5), leaf.top() + leaf.height() * (0.42 + r * 0.28),
                              cell * 0.6, leaf.height() * 0.14),
                       QColor(0x40, 0x40, 0x40));
    return pm;
}

}  // namespace

FRM_RKARFMS1::FRM_RKARFMS1(QWidget* parent)
    : StepScreen(QStringLiteral("RKARFMS"), QStringLiteral("RKARFMS1"), QStringLiteral("RFMパラメータ設定"),
                 kWidth, kHeight, parent) {
    lblTitle->setObjectName(QStringLiteral("Label6_1"));
    lblFname0 =
        ui::label(this, "lblFname0", QStringLiteral("表示しているファイル名"), {120, 615, 11800, 285});

    // The base date and the thresholds.
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("RFＭ分析パラメータ"), {60, 900, 11880, 3720});
    // txtPrmR, txtPrmF and txtPrmM receive the same box pointers that box() hands out, so the
    // public arrays and box() reach the same widgets.
    thresholds_ = buildThresholdBoxes(Frame1, {4, 4, 6});
    txtPrmR = thresholds_.r;
    txtPrmF = thresholds_.f;
    txtPrmM = thresholds_.m;
    // Each measure's rank-2 box is watched, so that leaving it copies its text into rank 1 (see
    // eventFilter).
    for (Measure m : kMeasures)
        box(m, 2)->installEventFilter(this);
    Command4 = ui::button(Frame1, "Command4", QStringLiteral("Ｒに無効値設定"), {150, 3180, 1800, 375});
    Command8 = ui::button(Frame1, "Command8", QStringLiteral("Ｆに無効値設定"), {2010, 3180, 1800, 375});
    Command10 = ui::button(Frame1, "Command10", QStringLiteral("Mに無効値設定"), {3870, 3180, 1800, 375});
    Label1 = ui::label(Frame1, "Label1", QStringLiteral("←分析対象にしたくないものに無効値を設定します。"),
                       {5760, 3240, 0, 0});

    // Left edge of the column to the right of the threshold boxes, where the date controls and
    // their buttons line up.
    constexpr int kRight = kThresholdsRight;
    Label14_29 = ui::label(Frame1, "Label14_29", QStringLiteral("基準日"), {kRight, 330, 0, 0});
    imdKijyun = ui::dateBox(Frame1, "imdKijyun", {kRight + 600, 270, 2010, 330});
    // The hint strip under the date box: a calendar picture and the hint,
    // as wide as the frame leaves it.
    picHelp2 =
        ui::panel(Frame1, "picHelp2", {kRight - 270, 630, 11880 - 60 - (kRight - 270), 300}, kLightYellow);
    Image1 = ui::label(picHelp2, "Image1", QString(), {30, 30, 240, 240});
    // The picture is sized by converting Image1's own 240 by 240 rectangle to pixels, so it fills
    // the label exactly.
    Image1->setPixmap(calendarPicture(ui::toPixels({0, 0, 240, 240}).size()));
    Label10 =
        ui::label(picHelp2, "Label10", QStringLiteral("F4キーでカレンダーから入力できます"), {300, 30, 0, 0});
    QFont hintFont = Label10->font();
    // One point smaller than the label's default font.
    hintFont.setPointSizeF(hintFont.pointSizeF() - 1);
    Label10->setFont(hintFont);
    // Hidden until the date box gains focus; eventFilter shows it and hides it again.
    picHelp2->hide();
    cmdHi1 = ui::button(Frame1, "cmdHi1", QStringLiteral("本日"), {kRight, 990, 840, 360});
    cmdHi2 = ui::button(Frame1, "cmdHi2", QStringLiteral("当月"), {kRight + 885, 990, 840, 360});
    cmdHi3 = ui::button(Frame1, "cmdHi3", QStringLiteral("前月"), {kRight + 1770, 990, 840, 360});
    Command6 =
        ui::button(Frame1, "Command6", QStringLiteral("最終来店日から設定"), {kRight, 1440, 2610, 360});
    Command1 = ui::button(Frame1, "Command1", QStringLiteral("サンプル設定"), {kRight, 1890, 2610, 360});
    cmdTeplate2 =
        ui::button(Frame1, "cmdTeplate2", QStringLiteral("テンプレート"), {kRight, 2340, 2610, 360});
    Command9 = ui::button(Frame1, "Command9", QStringLiteral("便利画面"), {kRight, 2790, 2610, 360});
    imdKijyun->installEventFilter(this);

    // The reference panel: figures of the work file, dots until scanned.
    Frame5 =
        ui::frame(this, "Frame5", QStringLiteral("参考：上部抽出条件での各値"), {12000, 900, 2775, 3720});
    Command3 = ui::button(Frame5, "Command3", QStringLiteral("各値を得る"), {150, 300, 1500, 360});
    // For each reference figure, this table holds its caption, the object names of the caption and
    // the value label, and the member that receives the value label.
    const struct {
        const char* caption;
        const char* captionName;
        const char* valueName;
        QLabel** value;
    } stats[5] = {{"最小購買額", "Label5", "lblSgnMin", &lblSgnMin},
                  {"最大購買額", "Label3_2", "lblSgnMax", &lblSgnMax},
                  {"購買額累計", "Label8", "lblSgnSum", &lblSgnSum},
                  {"平均額累計", "Label9", "lblSgnAVG", &lblSgnAVG},
                  {"データ数", "Label12", "lblSgnCnt", &lblSgnCnt}};
    for (int k = 0; k < 5; ++k) {
        // Rows are 570 apart starting at 780, with the value label 240 under its caption: the
        // fifth caption sits at 780 + 4 × 570 = 3060.
        const int top = 780 + k * 570;
        ui::label(Frame5, stats[k].captionName, QString::fromUtf8(stats[k].caption), {150, top, 0, 0});
        // Across the frame: room for any 64-bit figure.
        QLabel* v = ui::label(Frame5, stats[k].valueName, kNoFigure, {60, top + 240, 2655, 270},
                              Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColor(v, kDarkBlue);
        *stats[k].value = v;
    }

    // The group grid.
    Frame4 = ui::frame(this, "Frame4", QStringLiteral("RFＭ分析でのグループ分け"), {60, 4680, 14715, 2910});
    Label7 = ui::label(Frame4, "Label7", QStringLiteral("設定するグループ"), {150, 300, 0, 0});
    // Radio buttons for groups A to E and X; the current choice is read back through
    // selectedGroup().
    lblGrp = groupSelector(Frame4, 1800, 270);
    // The grid shows the R viewpoint and asks for the group through the lambda rather than holding
    // a copy of it.
    grid = new GroupGridView(Frame4, {120, 600, 0, 0}, scoring::Viewpoint::R,
                             [this] { return selectedGroup(); });
    // The button column starts 120 past the grid's right edge.
    constexpr int kButtons = 120 + GroupGridView::kWidth + 120;
    Command5 = ui::button(Frame4, "Command5", QStringLiteral("全て設定"), {kButtons, 690, 1500, 375});
    Command2 = ui::button(Frame4, "Command2", QStringLiteral("サンプル設定"), {kButtons, 1140, 1500, 375});
    cmdTeplate =
        ui::button(Frame4, "cmdTeplate", QStringLiteral("テンプレート"), {kButtons, 1590, 1500, 375});
    Command7 = ui::button(Frame4, "Command7", QStringLiteral("他の視点から"), {kButtons, 2040, 1500, 375});
    Label13 = ui::label(
        Frame4, "Label13",
        QStringLiteral(
            "該当部分をクリックするか　または　Ｓｈｉｆｔキーを押しながらマウスでなぞって　指定します。"),
        {150, 2610, 0, 0});
    ui::setTextColor(Label13, QColor(128, 0, 0));

    // An empty mode scans for the figures only.
    connect(Command3, &QPushButton::clicked, this, [this] { SP_Work_Stats(QString()); });
    connect(Command6, &QPushButton::clicked, this, [this] {
        // The button is disabled during its own scan, and the base date changes only when the scan
        // returns a date.
        Command6->setEnabled(false);
        if (const std::optional<QString> latest = SP_Work_Stats(QStringLiteral("日付")))
            SP_Number_Set(*imdKijyun, *latest);
        Command6->setEnabled(true);
    });
    connect(Command9, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_RankTool_Show);
    connect(cmdTeplate2, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_RankTmp_Syori);
    connect(cmdTeplate, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_GroupTmp_Syori);
    connect(Command7, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_Grid_Views);
    // Today's date in yyyyMMdd form.
    connect(cmdHi1, &QPushButton::clicked, this,
            [this] { SP_Number_Set(*imdKijyun, app::today().toString(QStringLiteral("yyyyMMdd"))); });
    // The year and month of today, with day 01 written literally into the format.
    connect(cmdHi2, &QPushButton::clicked, this,
            [this] { SP_Number_Set(*imdKijyun, app::today().toString(QStringLiteral("yyyyMM01"))); });
    connect(cmdHi3, &QPushButton::clicked, this, [this] {
        QString from, to;
        // Only the start of the period that SP_Hizk_Period gives for -1 is used.
        SP_Hizk_Period(-1, from, to);
        SP_Number_Set(*imdKijyun, from);
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The sample sets are applied one after another, and each rereads the boxes, so a later
        // set works on what the earlier ones wrote.
        for (const FixedSet& set : kSampleSet)
            applySet(set);
    });
    connect(Command4, &QPushButton::clicked, this, [this] { applySet(kInvalidR); });
    connect(Command8, &QPushButton::clicked, this, [this] { applySet(kInvalidF); });
    connect(Command10, &QPushButton::clicked, this, [this] { applySet(kInvalidM); });
    connect(Command5, &QPushButton::clicked, grid, &GroupGridView::SP_Grid_SetAll);
    connect(Command2, &QPushButton::clicked, this, [this] {
        // A fresh grid built from the sample letters replaces the shown grid whole.
        GroupGrid sample;
        sample.SP_Grid_FromLetters(GroupGrid::sampleLetters());
        grid->setGrid(sample);
    });

    // After the frame is finished, the tab order is rebuilt over the 15 threshold boxes: R5 to R1,
    // then F5 to F1, then M5 to M1, each chain linked to the last box of the measure before it.
    finishFrame();
    // The thresholds are filled in row by row, rank 5 to rank 1.
    QWidget* previous = nullptr;
    for (Measure m : kMeasures)
        for (int rank = 5; rank >= 1; --rank) {
            QWidget* b = box(m, rank);
            if (previous) QWidget::setTabOrder(previous, b);
            previous = b;
        }

    // The output screen is made here and owned by this screen, so SP_Screen_Fill can fill it
    // before it is ever shown.
    output_ = std::make_unique<FRM_RKARFMSA>(this);
}

FRM_RKARFMS1::~FRM_RKARFMS1() = default;

controls::ImText* FRM_RKARFMS1::box(Measure m, int rank) const { return thresholds_.box(m, rank); }

Group FRM_RKARFMS1::selectedGroup() const { return rkarfms::selectedGroup(lblGrp); }

// The texts of all three measures go to applyFixedSet, but only the set's own measure is written
// back, ranks 1 to 5, indexed as [measure][rank].
void FRM_RKARFMS1::applySet(const FixedSet& set) {
    std::array<RankTexts, 3> ranks = rankTexts();
    applyFixedSet(set, ranks);
    for (int rank = 1; rank <= 5; ++rank)
        box(set.measure, rank)
            ->setText(ranks[static_cast<std::size_t>(set.measure)][static_cast<std::size_t>(rank)]);
}

std::array<RankTexts, 3> FRM_RKARFMS1::rankTexts() const { return thresholds_.texts(); }

bool FRM_RKARFMS1::eventFilter(QObject* watched, QEvent* event) {
    // The hint strip is visible exactly while the date box has focus.
    if (watched == imdKijyun && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        picHelp2->setVisible(event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::FocusOut) {
        // Rank 1 is whatever lies beyond rank 2, so it takes rank 2's value.
        for (Measure m : kMeasures)
            if (watched == box(m, 2)) box(m, 1)->setText(box(m, 2)->text());
    }
    // Every event still goes on to StepScreen's filter; nothing is consumed here.
    return StepScreen::eventFilter(watched, event);
}

void FRM_RKARFMS1::SP_Screen_Fill() {
    // One settings value fills both this screen and the output screen, so both start from the same
    // record.
    const RfmSettings s = settingsFromRecord(analysisParam());
    lblFname0->setText(s.fileLabel);
    SP_Number_Set(*imdKijyun, s.baseDate);
    thresholds_.setTexts(s.ranks);
    selectGroup(lblGrp, s.paintGroup);
    grid->setGrid(s.grid);
    output_->fill(s);
}

QString FRM_RKARFMS1::SP_Rank_Check() {
    // A fault with rank 0 belongs to the base date; any other rank points at the threshold box of
    // its measure and rank.
    const auto fault = rkarfms::SP_Rank_Check(imdKijyun->number(), rankTexts());
    if (!fault) return QStringLiteral("OK");
    // The cast gives both branches of the conditional one pointer type.
    QWidget* focus = fault->rank == 0 ? static_cast<QWidget*>(imdKijyun) : box(fault->measure, fault->rank);
    showFailure({fault->message, fault->icon, focus});
    // Callers compare the returned text: "OK" lets F12 go on, while "NG" means the fault was shown
    // and focus was moved.
    return QStringLiteral("NG");
}

void FRM_RKARFMS1::SP_Rank_Next() {
    if (SP_Rank_Check() == QStringLiteral("NG")) return;
    showInstead(*this, *output_);
}

// The old screen is hidden first, and then the new one is shown, activated and given the focus.
void showInstead(QWidget& from, QWidget& to, QWidget* focus) {
    from.hide();
    to.show();
    to.activateWindow();
    SP_Focus_Set(focus);
}

// This overload focuses the target screen's firstFocus().
void showInstead(steps::StepScreen& from, steps::StepScreen& to) { showInstead(from, to, to.firstFocus()); }

void FRM_RKARFMS1::SP_Form_Unload() {
    // Every screen this one opened is hidden before the base unload; the adjuster and the
    // viewpoint grids are hidden only if they were ever made.
    output_->hide();
    if (tool_) tool_->hide();
    if (views_) views_->hide();
    StepScreen::SP_Form_Unload();
}

void FRM_RKARFMS1::setFigures(const QString& text) {
    for (QLabel* l : {lblSgnMax, lblSgnMin, lblSgnAVG, lblSgnSum, lblSgnCnt})
        l->setText(text);
}

std::optional<QString> FRM_RKARFMS1::SP_Work_Stats(const QString& mode) {
    // The labels show a waiting text while the scan runs, and the first label says which kind of
    // scan it is.
    lblSgnMin->setText(mode == QStringLiteral("日付") ? QStringLiteral("最終来店日検索中")
                                                      : QStringLiteral("カウント中"));
    lblSgnMax->setText(QStringLiteral("しばらく"));
    lblSgnSum->setText(QStringLiteral("お待ちください"));
    lblSgnAVG->clear();
    lblSgnCnt->clear();
    // Disabled throughout: the events let run while counting must not start
    // another scan, the hand-over or the end of the program.
    setEnabled(false);
    // The work file is set before strWrkFile() is read for the scan.
    SP_WorkFile_Set();
    const WorkStats stats = rkarfms::SP_Work_Stats(analysisParam(), strWrkFile(), [this](std::int64_t count) {
        // Each progress call shows the running count and lets queued events run, so the label
        // repaints during a long scan.
        lblSgnCnt->setText(SP_Format_Pad(count, kFigureFormat));
        ui::letEventsRun();
    });
    setEnabled(true);
    // On failure every figure goes back to dots, the message names the missing path, and no date
    // is returned.
    if (!stats.ok) {
        setFigures(kNoFigure);
        ui::showMessage(QStringLiteral("実行に必要な ") + stats.path + QStringLiteral(" が見つかりません"),
                        ui::Buttons::Ok, ui::Icon::None);
        return std::nullopt;
    }
    lblSgnMax->setText(SP_Format_Pad(stats.largest, kFigureFormat));
    lblSgnMin->setText(SP_Format_Pad(stats.smallest, kFigureFormat));
    lblSgnAVG->setText(SP_Format_Pad(stats.average, kFigureFormat));
    lblSgnSum->setText(SP_Format_Pad(stats.sum, kFigureFormat));
    lblSgnCnt->setText(SP_Format_Pad(stats.count, kFigureFormat));
    // The latest date found by the scan, which Command6 turns into the base date.
    return stats.latestDate;
}

void FRM_RKARFMS1::SP_RankTool_Show() {
    // Made on first use, with its F12 connected only here, so repeated visits do not stack
    // connections.
    if (!tool_) {
        tool_ = std::make_unique<FRM_RKARFMS4>(this);
        connect(tool_->cmdF12, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_RankTool_Back);
    }
    // The adjuster starts from the current thresholds each time it is shown.
    tool_->boxes.setTexts(rankTexts());
    showInstead(*this, *tool_, tool_->firstFocus());
}

void FRM_RKARFMS1::SP_RankTool_Back() {
    // Coming back copies the adjuster's thresholds in and focuses R rank 5, the first box in the
    // tab order.
    thresholds_.setTexts(tool_->boxes.texts());
    showInstead(*tool_, *this, box(Measure::R, 5));
}

void FRM_RKARFMS1::SP_Grid_Views() {
    if (!views_) {
        views_ = std::make_unique<FRM_RKARFMS2>(this);
        connect(views_->cmdF12, &QPushButton::clicked, this, &FRM_RKARFMS1::SP_Grid_ViewsBack);
    }
    // Filled from the R grid and the selected group each time it opens, so it never shows stale
    // cells.
    views_->fill(grid->grid(), selectedGroup());
    showInstead(*this, *views_, views_->firstFocus());
}

void FRM_RKARFMS1::SP_Grid_ViewsBack() {
    // Only the R view's grid is read back, together with the group chosen there; focus returns to
    // the button that opened the views.
    grid->setGrid(views_->grid(scoring::Viewpoint::R)->grid());
    selectGroup(lblGrp, rkarfms::selectedGroup(views_->lblGrp));
    showInstead(*views_, *this, Command7);
}

void FRM_RKARFMS1::SP_GroupTmp_Syori() {
    QString path, name, status;
    // F01 asks for a group template. The status says what was chosen: "WR" writes the grid's
    // letters, "RE" reads them and replaces the grid, and any other status does nothing.
    SP_TemPlate_Syori(QString(), QStringLiteral("F01"), path, name, status);
    if (status == QStringLiteral("WR")) {
        GroupLetters letters;
        grid->grid().SP_Grid_ToLetters(letters);
        saveTemplate(path, groupTmpRecord(letters));
    } else if (status == QStringLiteral("RE")) {
        const std::optional<QByteArray> rec = loadTemplate(path, kGroupTmpLength);
        // A failed read was already reported by loadTemplate, and the grid stays as it was.
        if (!rec) return;
        GroupGrid g;
        g.SP_Grid_FromLetters(groupTmpLetters(*rec));
        grid->setGrid(g);
    }
}

void FRM_RKARFMS1::SP_RankTmp_Syori() {
    QString path, name, status;
    SP_TemPlate_Syori(QString(), QStringLiteral("F02"), path, name, status);
    if (status == QStringLiteral("WR")) {
        const std::array<RankTexts, 3> ranks = rankTexts();
        // Before writing, the first threshold too long for a template is reported and focused, and
        // nothing is saved.
        if (const std::optional<RankBox> tooLong = rankTmpOverflow(ranks)) {
            showFailure({QStringLiteral("テンプレートに保存できる値は半角４文字までです"), ui::Icon::Critical,
                         box(tooLong->measure, tooLong->rank)});
            return;
        }
        saveTemplate(path, rankTmpRecord(ranks));
    } else if (status == QStringLiteral("RE")) {
        // A template that is read replaces the thresholds of all three measures at once.
        if (const std::optional<QByteArray> rec = loadTemplate(path, kRankTmpLength))
            thresholds_.setTexts(rankTmpTexts(*rec));
    }
}

std::optional<QByteArray> FRM_RKARFMS1::loadTemplate(const QString& path, int length) {
    // Reads a record of the given length; on failure the message names the path and nothing is
    // returned.
    std::optional<QByteArray> rec = readTemplate(path, length);
    if (!rec)
        ui::showMessage(QStringLiteral("テンプレートを読み込めませんでした") + QChar(u'\r') + path,
                        ui::Buttons::Ok, ui::Icon::Critical);
    return rec;
}

void FRM_RKARFMS1::saveTemplate(const QString& path, const QByteArray& rec) {
    // A failed write is only reported, and the caller carries on.
    if (!records::writeRecord(path, rec))
        ui::showMessage(QStringLiteral("テンプレートを保存できませんでした") + QChar(u'\r') + path,
                        ui::Buttons::Ok, ui::Icon::Critical);
}

void FRM_RKARFMS1::storeInto(RfmSettings& s) const {
    // The base date is stored as the date box's number written in decimal.
    s.baseDate = QString::number(imdKijyun->number());
    s.ranks = rankTexts();
    s.paintGroup = selectedGroup();
    s.grid = grid->grid();
}

}  // namespace kx::rkarfms
