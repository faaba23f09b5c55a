/*
 * Builds the first screen of the RFM setting step: the base date, fifteen threshold boxes (R, F
 * and M, each from rank 5 down to rank 1), a reference panel and the group grid painted with the
 * chosen group. It owns the output screen, created last in the constructor, fills it from the same
 * settings in SP_Screen_Fill, and hands over to it through showInstead once SP_Rank_Check passes.
 * storeInto supplies this screen's half of RfmSettings when the output screen stores. An event
 * filter on the date box and the rank-2 boxes shows the date hint while the date has focus and
 * copies rank 2 into rank 1 when a rank-2 box loses focus.
 */
#include "analysis/steps/rkarfms/Frm_RKARFMS1.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/rkarfms/Frm_RKARFMSA.h"
#include "analysis/steps/rkarfms/GroupGridView.h"
#include "platform/app/Clock.h"
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kx::rkarfms {

namespace {

constexpr int kWidth = 14835;
constexpr int kHeight = 8550;

// The threshold columns inside Frame1: rank 5 at the left.
constexpr int kRankLeft = 420, kRankPitch = 1740, kBoxWidth = 780, kRowTop = 600, kRowPitch = 720;

const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kLightYellow(255, 255, 192);

// The unit text beside a box, by measure and rank.
QString unitText(Measure m, int rank) {
    static const char16_t* const inside[3] = {u"日以内", u"回以上", u"千円以上"};
    static const char16_t* const last[3] = {u"日超", u"回未満", u"千円未満"};
    return QString::fromUtf16((rank == 1 ? last : inside)[static_cast<int>(m)]);
}

// Under the boxes of ranks 4 to 2: which rank's range the box continues.
QString beyondText(Measure m, int rank) {
    return QStringLiteral("ランク") + QChar(u'０' + rank + 1) +
           (m == Measure::R ? QStringLiteral("超") : QStringLiteral("未満"));
}

}  // namespace

FRM_RKARFMS1::FRM_RKARFMS1(QWidget* parent)
    : StepScreen(QStringLiteral("RKARFMS"), QStringLiteral("RKARFMS1"), QStringLiteral("RFMパラメータ設定"),
                 kWidth, kHeight, parent) {
    lblTitle->setObjectName(QStringLiteral("Label6_1"));
    lblFname0 = ui::label(this, "lblFname0", QStringLiteral("表示しているファイル名"), {120, 630, 11800, 0});

    // The base date and the thresholds.
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("RFＭ分析パラメータ"), {60, 900, 12120, 3720});
    static const char16_t* const rankHeads[5] = {u"ランク５", u"ランク４", u"ランク３", u"ランク２",
                                                 u"ランク１"};
    for (int c = 0; c < 5; ++c)
        ui::label(Frame1, QStringLiteral("Label14_%1").arg(c), QString::fromUtf16(rankHeads[c]),
                  {kRankLeft + c * kRankPitch, 300, 0, 0});
    static const char16_t* const rowHeads[3] = {u"Ｒ", u"Ｆ", u"Ｍ"};
    // Label14_0 to Label14_4 are the rank heads, so the unit and range labels are numbered on from
    // 5.
    int unitIndex = 5;
    for (Measure m : kMeasures) {
        const auto k = static_cast<int>(m);
        const int top = kRowTop + k * kRowPitch;
        ui::label(Frame1, QStringLiteral("Label11_%1").arg(k + 1), QString::fromUtf16(rowHeads[k]),
                  {150, top + 30, 0, 0});
        auto& boxes = m == Measure::R ? txtPrmR : m == Measure::F ? txtPrmF : txtPrmM;
        const char* const name = m == Measure::R   ? "txtPrmR_%1"
                                 : m == Measure::F ? "txtPrmF_%1"
                                                   : "txtPrmM_%1";
        for (int c = 0; c < 5; ++c) {
            const int rank = 5 - c;
            const int left = kRankLeft + c * kRankPitch;
            auto* box = ui::textBox(Frame1, QString::asprintf(name, rank), {left, top, kBoxWidth, 330});
            // M's boxes take up to six characters, R's and F's four.
            box->setTypingLimit(m == Measure::M ? 6 : 4);
            box->setAlignment(Qt::AlignRight);
            // Rank 1's box is tinted light yellow, set apart because eventFilter fills it from
            // rank 2.
            if (rank == 1) {
                QPalette p = box->palette();
                p.setColor(QPalette::Base, kLightYellow);
                box->setPalette(p);
            }
            // Only the rank-2 boxes are filtered, for the copy into rank 1 when they lose focus.
            if (rank == 2) box->installEventFilter(this);
            boxes[static_cast<std::size_t>(rank)] = box;
            ui::label(Frame1, QStringLiteral("Label14_%1").arg(unitIndex++), unitText(m, rank),
                      {left + kBoxWidth + 30, top + 30, 0, 0});
            // Ranks 4 to 2 get a second label under the box, 345 below its top; ranks 5 and 1 have
            // none.
            if (rank >= 2 && rank <= 4)
                ui::label(Frame1, QStringLiteral("Label14_%1").arg(unitIndex++), beyondText(m, rank),
                          {left + 60, top + 345, 0, 0});
        }
    }
    ui::label(Frame1, "Label11_0", QStringLiteral("R（recency：最終来店日時）"), {150, 2760, 0, 0});
    ui::label(Frame1, "Label3_0", QStringLiteral("F（frequency：利用回数）"), {3240, 2760, 0, 0});
    ui::label(Frame1, "Label3_1", QStringLiteral("M（monetary：累計購買額）"), {6060, 2760, 0, 0});
    Command4 = ui::button(Frame1, "Command4", QStringLiteral("Ｒに無効値設定"), {150, 3180, 1800, 375});
    Command8 = ui::button(Frame1, "Command8", QStringLiteral("Ｆに無効値設定"), {2010, 3180, 1800, 375});
    Command10 = ui::button(Frame1, "Command10", QStringLiteral("Mに無効値設定"), {3870, 3180, 1800, 375});
    Label1 = ui::label(Frame1, "Label1", QStringLiteral("←分析対象にしたくないものに無効値を設定します。"),
                       {5760, 3240, 0, 0});

    constexpr int kRight = 8970;
    Label14_29 = ui::label(Frame1, "Label14_29", QStringLiteral("基準日"), {kRight, 330, 0, 0});
    imdKijyun = ui::dateBox(Frame1, "imdKijyun", {kRight + 600, 270, 2010, 330});
    picHelp2 = ui::panel(Frame1, "picHelp2", {kRight, 630, 3090, 300}, kLightYellow);
    Label10 =
        ui::label(picHelp2, "Label10", QStringLiteral("F4キーでカレンダーから入力できます"), {60, 30, 0, 0});
    QFont hintFont = Label10->font();
    // The hint is drawn one point smaller than the label's default font.
    hintFont.setPointSizeF(hintFont.pointSizeF() - 1);
    Label10->setFont(hintFont);
    // The hint stays hidden until the date box gets focus; eventFilter shows and hides it.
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

    // The reference panel; its scan of the work files comes with the
    // statistics screen, until then the labels wait with their dots.
    Frame5 =
        ui::frame(this, "Frame5", QStringLiteral("参考：上部抽出条件での各値"), {12000, 900, 2775, 3720});
    Command3 = ui::button(Frame5, "Command3", QStringLiteral("各値を得る"), {150, 300, 1500, 360});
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
        const int top = 780 + k * 570;
        ui::label(Frame5, stats[k].captionName, QString::fromUtf8(stats[k].caption), {150, top, 0, 0});
        QLabel* v = ui::label(Frame5, stats[k].valueName, QStringLiteral("............"),
                              {150, top + 240, 2220, 270}, Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColor(v, kDarkBlue);
        *stats[k].value = v;
    }

    // The group grid.
    Frame4 = ui::frame(this, "Frame4", QStringLiteral("RFＭ分析でのグループ分け"), {60, 4680, 14715, 2910});
    Label7 = ui::label(Frame4, "Label7", QStringLiteral("設定するグループ"), {150, 300, 0, 0});
    static const char16_t* const groupCaptions[6] = {u"グループＡ", u"グループＢ", u"グループＣ",
                                                     u"グループＤ", u"グループＥ", u"未分類"};
    for (Group g : kGroups) {
        const int k = static_cast<int>(g) - 1;
        QRadioButton* o = ui::option(Frame4, QStringLiteral("lblGrp_") + groupLetter(g),
                                     QString::fromUtf16(groupCaptions[k]), {1800 + k * 1500, 270, 1440, 300});
        if (captionHue(g).isValid()) ui::setTextColor(o, captionHue(g));
        lblGrp[static_cast<std::size_t>(k)] = o;
    }
    // Painting starts with the unclassified group (X) until the user picks another.
    lblGrp[5]->setChecked(true);
    // The grid is given a callback that returns the group checked at the moment it paints, so it
    // never keeps its own copy of the choice.
    grid = new GroupGridView(Frame4, {120, 600, 0, 0}, rfm::Viewpoint::R, [this] { return selectedGroup(); });
    // The buttons start right of the grid with a 120 margin on each side of it.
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

    // The template buttons, the adjuster, the statistics and the viewpoint
    // grids open screens of their own; they connect here once those exist.
    connect(cmdHi1, &QPushButton::clicked, this,
            [this] { SP_Number_Set(*imdKijyun, clock::today().toString(QStringLiteral("yyyyMMdd"))); });
    connect(cmdHi2, &QPushButton::clicked, this,
            [this] { SP_Number_Set(*imdKijyun, clock::today().toString(QStringLiteral("yyyyMM01"))); });
    // Only the start of the period SP_Hizk_Period gives for offset -1 is used as the base date.
    connect(cmdHi3, &QPushButton::clicked, this, [this] {
        QString from, to;
        SP_Hizk_Period(-1, from, to);
        SP_Number_Set(*imdKijyun, from);
    });
    // Each fixed set in kSampleSet is applied in turn, and each rewrites only its own measure's
    // boxes.
    connect(Command1, &QPushButton::clicked, this, [this] {
        for (const FixedSet& set : kSampleSet)
            applySet(set);
    });
    connect(Command4, &QPushButton::clicked, this, [this] { applySet(kInvalidR); });
    connect(Command8, &QPushButton::clicked, this, [this] { applySet(kInvalidF); });
    connect(Command10, &QPushButton::clicked, this, [this] { applySet(kInvalidM); });
    connect(Command5, &QPushButton::clicked, grid, &GroupGridView::SP_Grid_SetAll);
    // The sample grid is built from its letters and replaces the whole grid shown.
    connect(Command2, &QPushButton::clicked, this, [this] {
        GroupGrid sample;
        sample.SP_Grid_FromLetters(GroupGrid::sampleLetters());
        grid->setGrid(sample);
    });

    // The tab chain runs R5 to R1, then F5 to F1, then M5 to M1, so tab from R's rank 1 goes to
    // F's rank 5.
    finishFrame();
    // The thresholds are filled in row by row, rank 5 to rank 1.
    QWidget* previous = nullptr;
    for (Measure m : kMeasures)
        for (int rank = 5; rank >= 1; --rank) {
            QWidget* b = box(m, rank);
            if (previous) QWidget::setTabOrder(previous, b);
            previous = b;
        }

    // Created last, once every control here exists; the output screen keeps a pointer back to this
    // screen.
    output_ = std::make_unique<FRM_RKARFMSA>(this);
}

// The destructor is defined here, where FRM_RKARFMSA is a complete type, so the unique_ptr can
// delete it.
FRM_RKARFMS1::~FRM_RKARFMS1() = default;

// Rank is used as an index into the box array; only ranks 1 to 5 are filled.
controls::ImText* FRM_RKARFMS1::box(Measure m, int rank) const {
    const auto& boxes = m == Measure::R ? txtPrmR : m == Measure::F ? txtPrmF : txtPrmM;
    return boxes[static_cast<std::size_t>(rank)];
}

// The last checked group in kGroups order wins; if none is checked, X is returned.
Group FRM_RKARFMS1::selectedGroup() const {
    Group selected = Group::X;
    for (Group g : kGroups)
        if (lblGrp[static_cast<std::size_t>(g) - 1]->isChecked()) selected = g;
    return selected;
}

// All fifteen texts are read so applyFixedSet sees the whole state, but only the set's own measure
// is written back into the boxes.
void FRM_RKARFMS1::applySet(const FixedSet& set) {
    std::array<RankTexts, 3> ranks = rankTexts();
    applyFixedSet(set, ranks);
    for (int rank = 1; rank <= 5; ++rank)
        box(set.measure, rank)
            ->setText(ranks[static_cast<std::size_t>(set.measure)][static_cast<std::size_t>(rank)]);
}

std::array<RankTexts, 3> FRM_RKARFMS1::rankTexts() const {
    std::array<RankTexts, 3> ranks;
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)] = box(m, rank)->text();
    return ranks;
}

// The hint is visible exactly while the date box has focus.
bool FRM_RKARFMS1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imdKijyun && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        picHelp2->setVisible(event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::FocusOut) {
        // Rank 1 is whatever lies beyond rank 2, so it takes rank 2's value.
        for (Measure m : kMeasures)
            if (watched == box(m, 2)) box(m, 1)->setText(box(m, 2)->text());
    }
    // The event is always passed on to the base filter, so nothing is swallowed here.
    return StepScreen::eventFilter(watched, event);
}

// Every control, and the output screen, is filled from the settings read out of the current
// analysis parameter record.
void FRM_RKARFMS1::SP_Screen_Fill() {
    const RfmSettings s = settingsFromRecord(analysisParam());
    lblFname0->setText(s.fileLabel);
    SP_Number_Set(*imdKijyun, s.baseDate);
    for (Measure m : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            box(m, rank)->setText(s.rank(m)[static_cast<std::size_t>(rank)]);
    // paintGroup counts from 1 for A, so subtracting 1 gives its slot in lblGrp.
    lblGrp[static_cast<std::size_t>(s.paintGroup) - 1]->setChecked(true);
    grid->setGrid(s.grid);
    // The output screen is filled here as well, so both screens start from the same settings.
    output_->fill(s);
}

// A fault with rank 0 points at the base date, so focus goes to the date box; any other rank
// selects that measure's box.
QString FRM_RKARFMS1::SP_Rank_Check() {
    const auto fault = rkarfms::SP_Rank_Check(imdKijyun->number(), rankTexts());
    if (!fault) return QStringLiteral("OK");
    QWidget* focus = fault->rank == 0 ? static_cast<QWidget*>(imdKijyun) : box(fault->measure, fault->rank);
    showFailure({fault->message, fault->icon, focus});
    return QStringLiteral("NG");
}

void FRM_RKARFMS1::SP_Rank_Next() {
    // An invalid date or threshold leaves this screen showing, with its failure already displayed.
    if (SP_Rank_Check() == QStringLiteral("NG")) return;
    showInstead(*this, *output_);
}

// The target is shown before it is activated and focused, so the focus call finds a visible
// widget.
void showInstead(steps::StepScreen& from, steps::StepScreen& to) {
    from.hide();
    to.show();
    to.activateWindow();
    SP_Focus_Set(to.firstFocus());
}

// Unloading this screen also hides the output screen it owns.
void FRM_RKARFMS1::SP_Form_Unload() {
    output_->hide();
    StepScreen::SP_Form_Unload();
}

void FRM_RKARFMS1::storeInto(RfmSettings& s) const {
    // The date box's number is stored as decimal text.
    s.baseDate = QString::number(imdKijyun->number());
    s.ranks = rankTexts();
    s.paintGroup = selectedGroup();
    s.grid = grid->grid();
}

}  // namespace kx::rkarfms
