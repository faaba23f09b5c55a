// The RFM setting step in-process: its two screens over a record, keys
// played as a user gives them, the grid painted with the mouse, the output
// screen and the hand-over.

#include "RkarfmsFixture.h"

#include "analysis/params/ChartKinds.h"
#include "analysis/steps/frame/ChartPicture.h"
#include "analysis/steps/frame/ColumnLists.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"
#include "analysis/steps/rkarfms/FRM_RKARFMSA.h"
#include "analysis/steps/rkarfms/GroupGridView.h"
#include "platform/app/Clock.h"
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kx;
using namespace kx::rkarfms;

// Uses the passing record, with R thresholds left only for ranks 3 to 5.
TEST_F(Rkarfms, KeysOnTheFirstScreen) {
    typAnalysisParam p = passing();
    for (std::size_t i = 1; i <= 5; ++i)
        p.strRfmRanktiR[i].clear();
    // R reads 30, 60, 90 for ranks 5, 4, 3. Ranks 2 and 1 are empty.
    p.strRfmRanktiR[5] = QStringLiteral("30");
    p.strRfmRanktiR[4] = QStringLiteral("60");
    p.strRfmRanktiR[3] = QStringLiteral("90");
    auto s = open(p);
    // KobSyKb "2" with format "1" shows source 2 with its sheet.
    EXPECT_EQ(s->lblFname0->text(), QStringLiteral("/data/明細.xls (明細)"));

    // Enter moves on and presses nothing; rank 2 then gives rank 1 its text.
    s->txtPrmR[3]->setFocus();
    // Enter on rank 3 moves the focus to rank 2. No check runs and no screen change happens.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Return")));
    EXPECT_TRUE(s->txtPrmR[2]->hasFocus());
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());
    // Rank 1 stays empty until rank 2 has a value.
    EXPECT_TRUE(s->txtPrmR[1]->text().isEmpty());

    // 90 as rank 2 fails; the check leaves the focus on rank 2.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("\"90\" F12")));
    EXPECT_EQ(s->txtPrmR[1]->text(), QStringLiteral("90"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("ランク３より\r大きな値を設定してください"));
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(s->txtPrmR[2]->hasFocus());
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->output()->isVisible());

    // Enter runs rank 5 to rank 1 of a row, then on to the next row.
    s->txtPrmR[1]->setFocus();
    // Enter from rank 1 of R moves on to rank 5 of F.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Return")));
    EXPECT_TRUE(s->txtPrmF[5]->hasFocus());
    s->txtPrmF[1]->setFocus();
    // From F rank 1, two Enters move to M rank 5 and then to M rank 4.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Return Return")));
    EXPECT_TRUE(s->txtPrmM[4]->hasFocus());

    // The typing limit: 4 characters typed into an R box.
    messages.clear();
    s->txtPrmR[2]->clear();
    s->txtPrmR[2]->setFocus();
    // The fifth character is refused: an R box takes 4 characters.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("\"20000\"")));
    EXPECT_EQ(s->txtPrmR[2]->text(), QStringLiteral("2000"));
    s->txtPrmR[2]->clear();
    // 200 is greater than rank 3's 90, so the check passes and F12 moves on to the output screen.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("\"200\" F12")));
    // Rank 1 copies rank 2 again before the check.
    EXPECT_EQ(s->txtPrmR[1]->text(), QStringLiteral("200"));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(s->isHidden());
    EXPECT_TRUE(s->output()->isVisible());
}

TEST_F(Rkarfms, ABaseDateIsAskedFor) {
    // An empty date, an impossible date and text all load as the number 0.
    for (const char* stored : {"", "20230230", "abc"}) {
        SCOPED_TRACE(stored);
        messages.clear();
        typAnalysisParam p = passing();
        p.strRfmKijyunB = QString::fromLatin1(stored);
        auto s = open(p);
        EXPECT_EQ(s->imdKijyun->number(), 0);
        ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
        // The date prompt is shown with no icon, unlike the critical threshold faults, and it
        // leaves the focus in the date box.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("指定してください")});
        EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::None);
        EXPECT_TRUE(s->imdKijyun->hasFocus());
        EXPECT_TRUE(s->isVisible());
    }
}

TEST_F(Rkarfms, EscapeOnTheFirstScreenHandsBackWithoutWriting) {
    auto s = open(passing());
    const QByteArray before = test::readBytes(paramPath());
    // Changes made on the screen before Escape must not reach the file.
    s->Command4->click();
    s->grid->SP_Grid_SetAll();
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape")));
    // Escape hands back to the earlier step without writing.
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
    EXPECT_EQ(test::readBytes(paramPath()), before);
}

TEST_F(Rkarfms, TheOutputScreenKeepsItsChoicesAndHandsOver) {
    auto s = open(passing());
    toOutput(*s);
    FRM_RKARFMSA* o = s->output();
    // These choices must survive going back to the first screen and returning.
    o->chkP25->setChecked(true);
    o->chkGrp[2]->setChecked(true);
    o->optJR[3]->setChecked(true);
    // Escape on the output screen returns to the first screen and does not hand over.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(o->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    // Paint group A, then a click on cell 1, so the record shows one painted cell.
    s->lblGrp[0]->setChecked(true);
    QTest::mouseClick(s->grid->cell(1), Qt::LeftButton);
    toOutput(*s);
    EXPECT_TRUE(o->chkP25->isChecked());
    EXPECT_TRUE(o->chkGrp[2]->isChecked());
    EXPECT_TRUE(o->optJR[3]->isChecked());
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // F12 on the output screen writes the record and hands on to RKABOOK.
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKABOOK")});
    const typAnalysisParam p = written();
    EXPECT_EQ(p.strRfmGrpAtiG[1], QStringLiteral("A"));
    // The passing record has no grid letters, so an unpainted cell is written as X.
    EXPECT_EQ(p.strRfmGrpAtiG[2], QStringLiteral("X"));
    // "1" is the paint group A, the first group.
    EXPECT_EQ(p.strRfmRanOptG, QStringLiteral("1"));
    EXPECT_EQ(p.strRfmWrtP250, QStringLiteral("1"));
    // Group check box 2 is written as group C.
    EXPECT_EQ(p.strRfmOutGrC0, QStringLiteral("1"));
    // Option 3 of optJR is written as list order "3".
    EXPECT_EQ(p.strSprDeslSrt, QStringLiteral("3"));
    EXPECT_EQ(p.strRfmKijyunB, QStringLiteral("20100331"));
}

TEST_F(Rkarfms, AFailedWriteStaysOnTheOutputScreen) {
    auto s = open(passing());
    toOutput(*s);
    // The file cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(paramPath()));
    ASSERT_TRUE(QDir().mkpath(paramPath()));
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // Only the message from the writer is shown. The step adds none of its own.
    EXPECT_EQ(messages.shown().size(), 1);  // the writer's own message
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_TRUE(s->output()->isVisible());
    EXPECT_TRUE(s->output()->isEnabled());
    // After the failed write the screen is left idle and usable.
    EXPECT_FALSE(s->output()->busy());
}

TEST_F(Rkarfms, OutputChecks) {
    auto s = open(passing());
    toOutput(*s);
    FRM_RKARFMSA* o = s->output();
    // The two messages the output check can give.
    const QString none = QStringLiteral("どれか１つは、出力物を選択してください");
    const QString noGroup = QStringLiteral("どれか１つは、出力グループを選択してください");
    const struct {
        const char* name;
        std::function<void()> set;
        QString message;  // empty: passes
        QWidget* focus;
    } cases[] = {
        {"no output", [o] { o->Command8->click(); }, none, o->chkP10},
        {"the customer list without a group",
         [o] {
             o->Command8->click();
             o->chkP25->setChecked(true);
         },
         noGroup, o->chkGrp[0]},
        {"the customer list with one group",
         [o] {
             o->Command8->click();
             o->chkP25->setChecked(true);
             o->chkGrp[4]->setChecked(true);
         },
         {},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.set();
        // F12 from the chosen list runs the same check.
        o->lists->List1_2->setFocus();
        // The check returns the text "OK" or "NG". Any message it gives comes from the check
        // itself.
        EXPECT_EQ(o->SP_Input_Check(), c.message.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NG"));
        if (c.message.isEmpty()) continue;
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::Critical);
        EXPECT_TRUE(c.focus->hasFocus());
    }
    // The same fault through the F12 key: one message and no hand-over.
    messages.clear();
    o->Command8->click();
    o->lists->List1_2->setFocus();
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{none});
    EXPECT_TRUE(handedTo.isEmpty());
}

TEST_F(Rkarfms, MoreThanAHundredChosenColumnsAreRefused) {
    typAnalysisParam p = passing();
    // 101 titles in source 1, so "add all" chooses more than the record can hold.
    p.intSprGaiRetS[1] = 101;
    for (std::size_t j = 1; j <= 101; ++j)
        p.strSprGaiRetN[1][j] = QStringLiteral("列%1").arg(j);
    auto s = open(p);
    // Read after opening, so the refusal is shown to write nothing.
    const QByteArray before = test::readBytes(paramPath());
    toOutput(*s);
    s->output()->lists->cmdAllSet->click();
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("出力指定済み項目は１００項目以内にしてください")});
    EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::Critical);
    // After the refusal the focus goes to the chosen list.
    EXPECT_TRUE(s->output()->lists->List1_2->hasFocus());
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_EQ(test::readBytes(paramPath()), before);
}

// Each case fixes the clock, and the fixture clears it again in TearDown.
TEST_F(Rkarfms, DateButtons) {
    auto s = open(passing());
    const struct {
        QDate today;
        QPushButton* button;
        qint64 number;
    } cases[] = {{{2010, 3, 31}, s->cmdHi1, 20100331},
                 {{2010, 3, 31}, s->cmdHi2, 20100301},
                 {{2010, 3, 31}, s->cmdHi3, 20100201},
                 {{2010, 1, 15}, s->cmdHi3, 20091201}};
    for (const auto& c : cases) {
        app::setFixedNow(QDateTime(c.today, QTime(10, 0)));
        // The date box is reset to 0 so that each button's own value is read.
        s->imdKijyun->setNumber(0);
        c.button->click();
        EXPECT_EQ(s->imdKijyun->number(), c.number) << c.button->text().toStdString();
    }
}

TEST_F(Rkarfms, PaintingTheGrid) {
    typAnalysisParam p = passing();
    // Letters stored at cells 100 to 106. The lower-case, empty and missing ones load as X.
    const char* const letters[] = {"A", "B", "C", "D", "E", "a", ""};
    for (std::size_t i = 0; i < std::size(letters); ++i)
        p.strRfmGrpAtiG[100 + i] = QString::fromLatin1(letters[i]);
    auto s = open(p);
    const Group shown[] = {Group::A, Group::B, Group::C, Group::D, Group::E, Group::X, Group::X};
    for (std::size_t i = 0; i < std::size(shown); ++i)
        EXPECT_EQ(s->grid->grid().at(100 + static_cast<int>(i)), shown[i]) << 100 + i;
    // Cell 1 reads "555" and cell 119 reads "122".
    EXPECT_EQ(s->grid->cell(1)->text(), QStringLiteral("555"));
    EXPECT_EQ(s->grid->cell(119)->text(), QStringLiteral("122"));
    // The passing record stores no paint group, so X, the sixth group, is chosen.
    EXPECT_TRUE(s->lblGrp[5]->isChecked());

    s->lblGrp[0]->click();
    // A click paints with the chosen group. A shows in red.
    QTest::mouseClick(s->grid->cell(1), Qt::LeftButton);
    EXPECT_EQ(s->grid->grid().at(1), Group::A);
    EXPECT_EQ(s->grid->cell(1)->palette().color(QPalette::Window), QColor(255, 0, 0));
    // With Ctrl held, moving over a cell paints it even when no button is down.
    for (int i = 2; i <= 5; ++i)
        moveOver(s->grid->cell(i), Qt::NoButton, Qt::ControlModifier);
    // Dragging with the left button and no Ctrl leaves the cells as they were.
    for (int i = 6; i <= 9; ++i)
        moveOver(s->grid->cell(i), Qt::LeftButton, Qt::NoModifier);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(s->grid->grid().at(i), Group::A) << i;
    for (int i = 6; i <= 9; ++i)
        EXPECT_EQ(s->grid->grid().at(i), Group::X) << i;

    // Command2 loads the sample grid and chooses the paint group A.
    s->Command2->click();
    EXPECT_TRUE(s->lblGrp[0]->isChecked());
    GroupGrid sample;
    sample.SP_Grid_FromLetters(GroupGrid::sampleLetters());
    EXPECT_EQ(s->grid->grid(), sample);
    // Cell 25 is group D in the sample and shows in cyan.
    EXPECT_EQ(s->grid->cell(25)->palette().color(QPalette::Window), QColor(0, 255, 255));

    s->lblGrp[5]->click();
    // With X chosen, Command5 leaves every cell X. The cell shows the application's button colour,
    // and the written record has all 125 cells as X.
    s->Command5->click();
    EXPECT_EQ(s->grid->cell(1)->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
    toOutput(*s);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    const typAnalysisParam out = written();
    for (std::size_t i = 1; i <= 125; ++i)
        EXPECT_EQ(out.strRfmGrpAtiG[i], QStringLiteral("X")) << i;
    // The paint group X is written as "6".
    EXPECT_EQ(out.strRfmRanOptG, QStringLiteral("6"));
}

TEST_F(Rkarfms, ChartKindsAndGroupValues) {
    typAnalysisParam p = passing();
    p.strRfmWrtP200 = QStringLiteral("0");
    // G300 "2" loads as option 2 of optG3. P200 "0" loads with chkP20 unticked.
    p.strRfmWrtG300 = QStringLiteral("2");
    auto s = open(p);
    FRM_RKARFMSA* o = s->output();
    EXPECT_TRUE(o->optG3[2]->isChecked());
    EXPECT_TRUE(o->optG2[1]->isChecked());
    EXPECT_FALSE(o->chkP20->isChecked());
    // Each chart picture is fixed by its kind number, independent of the record.
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(o->leftPictures[static_cast<std::size_t>(kind)]->chartType(),
                  params::charts::leftChartTypeShown(QString::number(kind)));
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(o->rightPictures[static_cast<std::size_t>(kind)]->chartType(),
                  *params::charts::chartTypeOfKind(QString::number(kind)));

    toOutput(*s);
    // Clicking a picture chooses its option and ticks its output.
    QTest::mouseClick(o->findChild<QWidget*>(QStringLiteral("Image2")), Qt::LeftButton);
    EXPECT_TRUE(o->optG2[2]->isChecked());
    EXPECT_TRUE(o->chkP20->isChecked());
    // Command8 unticks the output but keeps the chosen chart options.
    o->Command8->click();
    EXPECT_FALSE(o->chkP20->isChecked());
    EXPECT_TRUE(o->optG2[2]->isChecked());
    EXPECT_TRUE(o->optG3[2]->isChecked());
    // An arrow key on the options chooses too.
    o->optG3[2]->setFocus();
    // An arrow key moves the choice to the next option and ticks the output again.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Right")));
    EXPECT_TRUE(o->optG3[3]->isChecked());
    EXPECT_TRUE(o->chkP20->isChecked());
}

TEST_F(Rkarfms, ColumnListButtons) {
    typAnalysisParam p = passing();
    // Stored as C, A. The chosen list shows them in file order.
    p.intRtaM1TitSu = 2;
    p.strRtaM1Sitei[1] = QStringLiteral("C");
    p.strRtaM1Sitei[2] = QStringLiteral("A");
    auto s = open(p);
    steps::ColumnLists* l = s->output()->lists;
    auto items = [](QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    };
    EXPECT_EQ(items(l->List1_1), QStringList{QStringLiteral("B")});
    EXPECT_EQ(items(l->List1_2), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // With nothing selected, the add button only shows a message, with no icon.
    l->cmdM2KSen->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("選択されていません")});
    EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::None);
    messages.clear();
    l->List1_1->setCurrentRow(0);
    // The selected B is added at the end, after A and C, not in file order, and the selection is
    // cleared.
    l->cmdM2KSen->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(items(l->List1_2),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_TRUE(l->List1_1->selectedItems().isEmpty());
    l->cmdM2KSen->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("選択されていません")});
    // Adding all puts the chosen list back into file order.
    l->cmdAllSet->click();
    EXPECT_EQ(items(l->List1_2),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    l->cmdAllCLEAR->click();
    EXPECT_EQ(items(l->List1_1),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(items(l->List1_2).isEmpty());
}

TEST_F(Rkarfms, ClosingAWindowActsAsItsEscape) {
    auto s = open(passing());
    const QByteArray before = test::readBytes(paramPath());
    toOutput(*s);
    // Closing the output window's frame returns to the first screen, as Escape does.
    closeByFrame(s->output());
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->output()->isVisible());
    EXPECT_TRUE(handedTo.isEmpty());
    // Closing the first screen hands back unwritten, as Escape does.
    closeByFrame(s.get());
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
    EXPECT_EQ(test::readBytes(paramPath()), before);
}

TEST_F(Rkarfms, AMissingParameterFileOpensAsNewParameters) {
    // No parameter file exists, so the step opens with the defaults of a new record.
    auto s = test::openStepAsStarted<FRM_RKARFMS1>();
    EXPECT_EQ(messages.shown().size(), 1);  // the reader's own message
    // The empty path and the empty sheet still show the parentheses.
    EXPECT_EQ(s->lblFname0->text(), QStringLiteral(" ()"));
    EXPECT_EQ(s->imdKijyun->number(), 0);
    EXPECT_TRUE(s->lblGrp[5]->isChecked());
    EXPECT_EQ(s->output()->lists->List1_1->count(), 0);
    EXPECT_EQ(s->output()->lists->List1_2->count(), 0);
    // The defaults match those a new record writes: chart kinds 1 and 4 and list order 1.
    EXPECT_TRUE(s->output()->optG2[1]->isChecked());
    EXPECT_TRUE(s->output()->optG3[4]->isChecked());
    EXPECT_TRUE(s->output()->optJR[1]->isChecked());
    // Opening without a file does not create one.
    EXPECT_FALSE(QFile::exists(paramPath()));
}

TEST_F(Rkarfms, TheHintStripShowsWhileTheDateBoxHasTheFocus) {
    auto s = open(passing());
    s->imdKijyun->setFocus();
    // The hint strip is shown only while the date box has the focus.
    EXPECT_TRUE(s->picHelp2->isVisible());
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Tab")));
    EXPECT_FALSE(s->imdKijyun->hasFocus());
    EXPECT_FALSE(s->picHelp2->isVisible());
}
