// The smaller screens of the RFM setting step in-process: the threshold
// adjuster, the reference figures of the work file, the F01/F02 templates
// and the viewpoint grids, each opened from the parameter screen.

#include "RkarfmsFixture.h"

#include "analysis/params/TemplatePicker.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS2.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS4.h"
#include "analysis/steps/rkarfms/GroupGridView.h"
#include "platform/codec/Cp932.h"
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/ClickableLabel.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <limits>

using namespace kx;
using namespace kx::rkarfms;

namespace {

// The fixture adds helpers that drive the modal sub-screens and read back the threshold boxes and
// group grids of the parameter screen.
class RkarfmsSub : public Rkarfms {
protected:
    // The template picker the button opens: before runs once it lists the
    // templates, then name is typed and key pressed (F6 load, F8 save),
    // any question answered OK.
    void pick(QPushButton* button, const QString& name, Qt::Key key,
              const std::function<void()>& before = {}) {
        // The zero-delay timer runs only after button->click() has entered the picker's modal
        // loop. There, before runs once the templates are listed, the name is typed, the OK answer
        // is queued for any question, and the key is pressed. If the picker is still open after
        // the key, it is rejected so the click can return.
        QTimer::singleShot(0, [this, name, key, before] {
            FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
            if (before) before();
            form.txtSyosiki->setText(name);
            messages.answer(ui::Answer::Ok);
            QTest::keyClick(&form, key);
            if (form.isVisible()) form.reject();
        });
        button->click();
        // Focus has to return to the step window before the next picker or key press, or those
        // would reach the wrong window.
        QWidget* step = button->window();
        step->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(step));
    }
    // The ranks are stored at their own rank number 1 to 5 for each of the three measures. That
    // lets whole screens be compared before and after a step.
    static std::array<RankTexts, 3> shownRanks(const FRM_RKARFMS1& s) {
        std::array<RankTexts, 3> ranks;
        for (Measure m : kMeasures)
            for (int rank = 1; rank <= 5; ++rank)
                ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)] = s.box(m, rank)->text();
        return ranks;
    }
    // The five texts are given for rank 5 first, the order in which the cases list them.
    static void setRanks(const ThresholdBoxes& boxes, Measure m, const std::array<const char*, 5>& rank5to1) {
        for (int k = 0; k < 5; ++k)
            boxes.box(m, 5 - k)->setText(QString::fromUtf8(rank5to1[static_cast<std::size_t>(k)]));
    }
    static QStringList rank5to1(const ThresholdBoxes& boxes, Measure m) {
        QStringList t;
        for (int rank = 5; rank >= 1; --rank)
            t << boxes.box(m, rank)->text();
        return t;
    }
    // The messages shown but the picker's questions.
    QList<ui::Message> told() const {
        QList<ui::Message> t;
        for (const auto& m : messages.shown())
            if (m.icon != ui::Icon::Question) t << m;
        return t;
    }
    // This is the reference grid that saved templates and painted views are compared with.
    static GroupGrid sample() {
        GroupGrid g;
        g.SP_Grid_FromLetters(GroupGrid::sampleLetters());
        return g;
    }
};

QStringList texts(std::initializer_list<const char*> l) {
    QStringList t;
    for (const char* s : l)
        t << QString::fromUtf8(s);
    return t;
}

}  // namespace

// The cases show these buttons: 4 adds 10 to R, 2 adds 1 to R, 5 subtracts 10 from F with a floor
// of 0, 8 adds 1 to F, 11 subtracts 1 from M, and 12 subtracts 10 from M. Ranks 5 to 2 move, and
// rank 1 then copies rank 2, so "7" becomes 181. Empty text or "abc" counts as 0, and "12x" as 12,
// which gives 2. The +10 case shows there is no four-digit cap: 9998 becomes 10008.
TEST_F(RkarfmsSub, TheAdjusterMovesRanks5To2OfAMeasure) {
    auto s = open(passing());
    s->Command9->click();
    FRM_RKARFMS4* tool = s->rankTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(s->isHidden());
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("(VQMFP801) "));
    EXPECT_TRUE(tool->imgHDCopy->isVisible());
    EXPECT_EQ(rank5to1(tool->boxes, Measure::M), texts({"1000", "500", "200", "100", "100"}));
    const struct {
        Measure measure;
        std::array<const char*, 5> before;
        int button;
        QStringList after;
    } cases[] = {
        {Measure::R, {"30", "60", "90", "180", "180"}, 4, texts({"40", "70", "100", "190", "190"})},
        {Measure::F, {"50", "30", "10", "2", "2"}, 5, texts({"40", "20", "0", "0", "0"})},
        {Measure::M, {"1000", "500", "200", "100", "100"}, 11, texts({"999", "499", "199", "99", "99"})},
        {Measure::R, {"30", "60", "90", "180", "7"}, 2, texts({"31", "61", "91", "181", "181"})},
        {Measure::F, {"", "", "", "", ""}, 8, texts({"1", "1", "1", "1", "1"})},
        {Measure::M, {"abc", "", "5", "12x", ""}, 12, texts({"0", "0", "0", "2", "2"})},
        {Measure::R,
         {"9995", "9996", "9997", "9998", "9999"},
         4,
         texts({"10005", "10006", "10007", "10008", "10008"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tool->Command[static_cast<std::size_t>(c.button)]->objectName().toStdString());
        setRanks(tool->boxes, c.measure, c.before);
        const std::array<RankTexts, 3> before = tool->boxes.texts();
        tool->Command[static_cast<std::size_t>(c.button)]->click();
        EXPECT_EQ(rank5to1(tool->boxes, c.measure), c.after);
        // One press may only change the measure it belongs to. The other two measures must keep
        // the texts they had before the press.
        for (Measure other : kMeasures) {
            if (other == c.measure) continue;
            EXPECT_EQ(tool->boxes.texts()[static_cast<std::size_t>(other)],
                      before[static_cast<std::size_t>(other)]);
        }
    }
}

TEST_F(RkarfmsSub, TheAdjusterCarriesItsTextsBackWhole) {
    auto s = open(passing());
    // After Command4, pressing button 4 leaves R at 10005 to 10008. These five-digit texts must
    // come back to the parameter screen unshortened.
    s->Command4->click();
    s->Command9->click();
    FRM_RKARFMS4* tool = s->rankTool();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
    tool->Command[4]->click();
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(tool->isVisible());
    QStringList shown;
    for (int rank = 5; rank >= 1; --rank)
        shown << s->txtPrmR[static_cast<std::size_t>(rank)]->text();
    EXPECT_EQ(shown, texts({"10005", "10006", "10007", "10008", "10008"}));

    // Back without a press, by each way back: nothing changes.
    const std::array<RankTexts, 3> before = shownRanks(*s);
    // F12, Escape and closing the window frame are the three ways back. Each of them, taken
    // without a press, must leave the screen's ranks unchanged.
    const std::function<void()> ways[] = {[] { ASSERT_TRUE(ui::playKeys(QStringLiteral("F12"))); },
                                          [] { ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape"))); },
                                          [tool] { closeByFrame(tool); }};
    for (const auto& back : ways) {
        s->Command9->click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
        back();
        EXPECT_TRUE(s->isVisible());
        EXPECT_FALSE(tool->isVisible());
        EXPECT_EQ(shownRanks(*s), before);
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    // The written parameters store rank 1 first, while shown lists rank 5 first, hence shown[5 −
    // rank].
    toOutput(*s);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    ASSERT_EQ(handedTo, QStringList{QStringLiteral("RKABOOK")});
    const typAnalysisParam p = written();
    for (int rank = 1; rank <= 5; ++rank)
        EXPECT_EQ(p.strRfmRanktiR[static_cast<std::size_t>(rank)], shown[5 - rank]) << rank;
}

TEST_F(RkarfmsSub, FiguresOfTheWorkFileOnTheScreen) {
    typAnalysisParam p = passing();
    p.strSprKtKeyD1[2] = QStringLiteral("会員");
    p.intSprKtKeyD1[2] = QStringLiteral("1");
    p.strSprRetSi20 = QStringLiteral("金額");
    p.intSprRetSi20 = QStringLiteral("2");
    p.intRfmRfmHizk = 3;
    const QString work = data("RKAWRK2.$$$");
    test::writeBytes(work, codec::cp932::encodeLossy(u"1,100,2010/3/5\r\n2,250,20100412\r\n3,50,abc\r\n"));
    auto s = open(p);
    const std::array<QLabel*, 5> labels = {s->lblSgnMax, s->lblSgnMin, s->lblSgnAVG, s->lblSgnSum,
                                           s->lblSgnCnt};
    // The five labels are read in the order of the scan figures: largest, smallest, average, sum,
    // count.
    auto shown = [&labels] {
        QStringList t;
        for (QLabel* l : labels)
            t << l->text();
        return t;
    };
    const QString dots = QStringLiteral("............");
    EXPECT_EQ(shown(), QStringList(5, dots));
    // Wide enough for any 64-bit figure.
    const QString widest =
        SP_Format_Pad(std::numeric_limits<std::int64_t>::min(), QStringLiteral("##,###,###,##0"));
    for (QLabel* l : labels)
        EXPECT_LE(l->fontMetrics().horizontalAdvance(widest), l->contentsRect().width())
            << l->objectName().toStdString();

    s->Command3->click();
    QStringList figures = texts({"250", "50", "133", "400", "3"});
    for (QString& f : figures)
        f = f.rightJustified(14);
    EXPECT_EQ(shown(), figures);
    EXPECT_EQ(s->imdKijyun->number(), 20100331);

    // Command6 puts the latest real date into the box: 20100412. The line with "abc" gives no
    // date, so it is not used.
    s->Command6->click();
    EXPECT_EQ(s->imdKijyun->number(), 20100412);
    EXPECT_TRUE(s->isEnabled());
    EXPECT_TRUE(s->Command6->isEnabled());
    EXPECT_TRUE(messages.shown().isEmpty());

    // No keyed line: no date either.
    test::writeBytes(work, codec::cp932::encodeLossy(u",100,2010/3/5\r\n"));
    // A line without a key is not counted, so its date is ignored too: the box becomes 0 and the
    // count 0.
    s->Command6->click();
    EXPECT_EQ(s->imdKijyun->number(), 0);
    EXPECT_EQ(s->lblSgnCnt->text(), QStringLiteral("0").rightJustified(14));

    s->imdKijyun->setNumber(20100331);
    ASSERT_TRUE(QFile::remove(work));
    // With the file missing, both buttons show the not-found message with no icon. The labels go
    // back to dots, the date box keeps 20100331, and the screen stays enabled.
    for (QPushButton* b : {s->Command3, s->Command6}) {
        messages.clear();
        b->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("実行に必要な ") + work + QStringLiteral(" が見つかりません")});
        EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::None);
        EXPECT_EQ(shown(), QStringList(5, dots));
        EXPECT_EQ(s->imdKijyun->number(), 20100331);
        EXPECT_TRUE(s->isEnabled());
        EXPECT_TRUE(s->Command6->isEnabled());
    }
}

TEST_F(RkarfmsSub, GroupGridTemplates) {
    auto s = open(passing());
    const QString g1 = data("g1.F01");
    // The saved record is 125 bytes, one letter per grid cell. The first 25 bytes are checked
    // against the letters of the grid that Command2 leaves.
    s->Command2->click();
    pick(s->cmdTeplate, QStringLiteral("g1"), Qt::Key_F8);
    const QByteArray saved = test::readBytes(g1);
    EXPECT_EQ(saved.size(), 125);
    EXPECT_EQ(saved.left(25), QByteArray("AAABBAAABCBBBCCCCCCDCCCCD"));

    // Command5 changes the grid first, so loading g1 has to restore the sample.
    s->Command5->click();
    ASSERT_NE(s->grid->grid(), sample());
    pick(s->cmdTeplate, QStringLiteral("g1"), Qt::Key_F6);
    EXPECT_EQ(s->grid->grid(), sample());
    EXPECT_TRUE(told().isEmpty());

    // Saved again over a longer file: its record replaced, the rest kept.
    test::writeBytes(g1, QByteArray(125, 'E') + "tail");
    pick(s->cmdTeplate, QStringLiteral("g1"), Qt::Key_F8);
    EXPECT_EQ(test::readBytes(g1), saved + "tail");

    // Letters other than A..E, blanks included, load unclassified.
    QByteArray odd = saved;
    // File byte 0 is cell 1, because the grid is indexed from 1. 'a' and ' ' both load as X, while
    // cell 3 keeps A.
    odd[0] = 'a';
    odd[1] = ' ';
    test::writeBytes(g1, odd);
    pick(s->cmdTeplate, QStringLiteral("g1"), Qt::Key_F6);
    EXPECT_EQ(s->grid->grid().at(1), Group::X);
    EXPECT_EQ(s->grid->grid().at(2), Group::X);
    EXPECT_EQ(s->grid->grid().at(3), Group::A);

    // A file short of its record, one removed once listed, a folder in its place.
    const GroupGrid before = s->grid->grid();
    const QString cut = data("cut.F01"), gone = data("gone.F01"), folder = data("dir.F01");
    // The three failures are a file one byte short, a file removed by before after the picker has
    // listed it, and a folder with a template's name. Each shows one Critical message with the
    // path after "\r". The grid stays as it was, and no file is changed.
    test::writeBytes(cut, saved.left(124));
    test::writeBytes(gone, saved);
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        Qt::Key key;
        std::function<void()> before;
        QString message;
    } failures[] = {
        {"cut", Qt::Key_F6, {}, QStringLiteral("テンプレートを読み込めませんでした\r") + cut},
        {"gone", Qt::Key_F6, [gone] { QFile::remove(gone); },
         QStringLiteral("テンプレートを読み込めませんでした\r") + gone},
        {"dir", Qt::Key_F8, {}, QStringLiteral("テンプレートを保存できませんでした\r") + folder},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        messages.clear();
        pick(s->cmdTeplate, QString::fromLatin1(f.name), f.key, f.before);
        ASSERT_EQ(told().size(), 1);
        EXPECT_EQ(told()[0].text, f.message);
        EXPECT_EQ(told()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s->grid->grid(), before);
    }
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_EQ(test::readBytes(cut).size(), 124);
}

TEST_F(RkarfmsSub, ThresholdTemplates) {
    auto s = open(passing());
    const QString r1 = data("r1.F02");
    // The record is 60 bytes: three measures of five ranks, rank 1 first, each text padded with
    // spaces to 4 bytes. R takes bytes 0 to 19 and M bytes 40 to 59, so rank 1 of R is "180 ".
    pick(s->cmdTeplate2, QStringLiteral("r1"), Qt::Key_F8);
    const QByteArray saved = test::readBytes(r1);
    ASSERT_EQ(saved.size(), 60);
    EXPECT_EQ(saved.left(20), QByteArray("180 180 90  60  30  "));
    EXPECT_EQ(saved.mid(40, 20), QByteArray("100 100 200 500 1000"));

    const std::array<RankTexts, 3> sample = shownRanks(*s);
    // Command4 and Command8 change the boxes first, so loading r1 has to bring the saved ranks
    // back.
    s->Command4->click();
    s->Command8->click();
    pick(s->cmdTeplate2, QStringLiteral("r1"), Qt::Key_F6);
    EXPECT_EQ(shownRanks(*s), sample);

    // Loading writes the boxes as stored, rank 1 included.
    QByteArray odd = saved;
    // " 7  " loads as "7", and the two full-width digits, which take 4 bytes in CP932, load as
    // they are into rank 2.
    odd.replace(0, 4, " 7  ");
    odd.replace(4, 4, codec::cp932::encodeLossy(u"１２"));
    test::writeBytes(r1, odd);
    pick(s->cmdTeplate2, QStringLiteral("r1"), Qt::Key_F6);
    EXPECT_EQ(s->txtPrmR[1]->text(), QStringLiteral("7"));
    EXPECT_EQ(s->txtPrmR[2]->text(), QStringLiteral("１２"));

    // Texts beyond four bytes are refused, the first in the record's order focused.
    const struct {
        const char* name;
        std::function<void()> set;
        QWidget* focus;
    } refused[] = {
        {"the M invalid set", [&s] { s->Command10->click(); }, s->txtPrmM[1]},
        {"three full-width digits", [&s] { s->txtPrmF[4]->setText(QStringLiteral("１２３")); },
         s->txtPrmF[4]},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        s->Command1->click();
        r.set();
        messages.clear();
        pick(s->cmdTeplate2, QStringLiteral("m1"), Qt::Key_F8);
        ASSERT_EQ(told().size(), 1);
        EXPECT_EQ(told()[0].text, QStringLiteral("テンプレートに保存できる値は半角４文字までです"));
        EXPECT_EQ(told()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(r.focus->hasFocus());
        EXPECT_FALSE(QFile::exists(data("m1.F02")));
    }

    // Short of its record: nothing changes.
    test::writeBytes(r1, saved.left(59));
    const std::array<RankTexts, 3> before = shownRanks(*s);
    messages.clear();
    pick(s->cmdTeplate2, QStringLiteral("r1"), Qt::Key_F6);
    ASSERT_EQ(told().size(), 1);
    EXPECT_EQ(told()[0].text, QStringLiteral("テンプレートを読み込めませんでした\r") + r1);
    EXPECT_EQ(shownRanks(*s), before);
}

TEST_F(RkarfmsSub, ViewpointGridsPaintTheSameCodeTogether) {
    auto s = open(passing());
    s->Command2->click();
    s->Command7->click();
    FRM_RKARFMS2* v = s->views();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(s->isHidden());
    EXPECT_TRUE(v->imgHDCopy->isVisible());
    using scoring::Viewpoint;
    // Cells are child widgets named lblF54321_ plus their index, and cell 46 of the F grid shows
    // the code 541.
    EXPECT_EQ(v->findChild<QWidget*>(QStringLiteral("lblF54321_46")), v->grid(Viewpoint::F)->cell(46));
    EXPECT_EQ(v->grid(Viewpoint::F)->cell(46)->text(), QStringLiteral("541"));
    EXPECT_EQ(v->grid(Viewpoint::F)->cell(119)->palette().color(QPalette::Window), QColor(192, 192, 255));
    EXPECT_EQ(v->grid(Viewpoint::M)->cell(101)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(v->grid(Viewpoint::R)->grid(), sample());
    EXPECT_EQ(rkarfms::selectedGroup(v->lblGrp), s->selectedGroup());

    const struct {
        Viewpoint view;
        int index;
        // The same code sits at different indices in the three grids; F cell 46 is R cell 22 and M
        // cell 102. Painting one cell must paint all three and recolor the M cell.
        int r, f, m;  // the cell of the same code in each grid
        Group group;
        bool byMove;
    } paints[] = {
        {Viewpoint::F, 46, 22, 46, 102, Group::D, false},
        {Viewpoint::R, 26, 26, 2, 6, Group::E, false},
        {Viewpoint::M, 1, 1, 1, 1, Group::B, true},
        {Viewpoint::M, 125, 125, 125, 125, Group::A, false},
    };
    for (const auto& p : paints) {
        SCOPED_TRACE(p.index);
        // lblGrp is indexed from 0, while the group values used here start at 1, hence the − 1.
        v->lblGrp[static_cast<std::size_t>(p.group) - 1]->click();
        // A move over a cell with Shift held and no button pressed paints it like a click does.
        if (p.byMove)
            moveOver(v->grid(p.view)->cell(p.index), Qt::NoButton, Qt::ShiftModifier);
        else
            QTest::mouseClick(v->grid(p.view)->cell(p.index), Qt::LeftButton);
        EXPECT_EQ(v->grid(Viewpoint::R)->grid().at(p.r), p.group);
        EXPECT_EQ(v->grid(Viewpoint::F)->grid().at(p.f), p.group);
        EXPECT_EQ(v->grid(Viewpoint::M)->grid().at(p.m), p.group);
        EXPECT_EQ(v->grid(Viewpoint::M)->cell(p.m)->palette().color(QPalette::Window), cellColor(p.group));
    }
    // A move with the left button held and no Shift must leave F cell 50 with the sample's group
    // for its code.
    moveOver(v->grid(Viewpoint::F)->cell(50), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(v->grid(Viewpoint::F)->grid().at(50), sample().at(twinIndex(Viewpoint::F, 50, Viewpoint::R)));

    v->lblGrp[2]->click();
    const GroupGrid painted = v->grid(Viewpoint::R)->grid();
    // The parameter screen keeps its grid while the views are open. Only F12 carries the painted
    // grid and the selected group back.
    EXPECT_EQ(s->grid->grid(), sample());  // the grid screen waits meanwhile
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(s->grid->grid(), painted);
    EXPECT_TRUE(s->lblGrp[2]->isChecked());

    // Opened again and left by each way back without painting: nothing changes.
    const std::function<void()> ways[] = {[] { ASSERT_TRUE(ui::playKeys(QStringLiteral("F12"))); },
                                          [] { ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape"))); },
                                          [v] { closeByFrame(v); }};
    // Reopening shows the same views window with the painted grid. Leaving it by any way back
    // without painting keeps the grid and the selected group.
    for (const auto& back : ways) {
        s->Command7->click();
        EXPECT_EQ(s->views(), v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(v));
        EXPECT_EQ(v->grid(Viewpoint::R)->grid(), painted);
        back();
        EXPECT_TRUE(s->isVisible());
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(s->grid->grid(), painted);
        EXPECT_TRUE(s->lblGrp[2]->isChecked());
    }
}
