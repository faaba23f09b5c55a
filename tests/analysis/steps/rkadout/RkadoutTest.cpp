// The decile output step in-process: the screen filled from a record, greyed
// by its two outputs, checked, stored through the frame's F12 and left by ESC
// or the window's close button.

#include "support/StepTestSupport.h"

#include "analysis/steps/frame/ChartPicture.h"
#include "analysis/steps/frame/ColumnLists.h"
#include "analysis/steps/rkadout/FRM_RKADOUT1.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kx;
using namespace kx::rkadout;

namespace {

// Collects the row texts from row 0 down, so comparisons also check the order; an empty list gives
// an empty QStringList.
QStringList items(const QListWidget* list) {
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

class Rkadout : public test::StepTest {
protected:
    // Source 1 with the columns A, B, C, all three chosen; decile 11 on,
    // which the screen neither shows nor changes.
    static typAnalysisParam record() {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QStringLiteral("1");
        // Source 1 has three titles, and all three are chosen. The chosen count is intRtaM1TitSu,
        // and each chosen entry keeps its title together with its 1-based position as text.
        p.intSprGaiRetS[1] = 3;
        p.intRtaM1TitSu = 3;
        for (std::size_t j = 1; j <= 3; ++j) {
            // The title is built from the loop index: j = 1 gives "A", 2 gives "B", 3 gives "C".
            // The matching position strings are "1", "2" and "3".
            const QString title(QChar(u'A' + static_cast<int>(j) - 1));
            p.strSprGaiRetN[1][j] = title;
            p.strRtaM1Sitei[j] = title;
            p.intRtaM1Sitei[j] = QString::number(j);
        }
        // The F12 test checks that this "1" survives storing, while the first ten deciles are
        // rewritten.
        p.strSprDecRotP[11] = QStringLiteral("1");
        return p;
    }
    std::unique_ptr<FRM_RKADOUT1> open(const typAnalysisParam& p) { return openStep<FRM_RKADOUT1>(p); }
};

}  // namespace

// Only an exact stored value selects a control. "4" and "6" pick their own chart kind, while "7"
// and the empty string leave kind 1 chosen. The order "1" means option 1, and "2", "" and "x" all
// give option 2.
TEST_F(Rkadout, FillTakesExactValuesOnly) {
    const struct {
        const char* chart;
        const char* order;
        int kindShown;
        bool byMember;
    } cases[] = {{"4", "1", 4, true}, {"7", "2", 1, false}, {"", "", 1, false}, {"6", "x", 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chart) + "/" + c.order);
        typAnalysisParam p = record();
        p.strSprDeslGrf = QString::fromLatin1(c.chart);
        p.strSprDeslSrt = QString::fromLatin1(c.order);
        p.strSprDeslBun = QStringLiteral("1");
        p.strSprDeslKit = QStringLiteral("2");
        // Deciles 1 and 3 hold "1", while "x" and "11" on deciles 2 and 4 leave their boxes
        // unchecked. The value "2" for the list output also leaves its box unchecked.
        p.strSprDecRotP[1] = QStringLiteral("1");
        p.strSprDecRotP[2] = QStringLiteral("x");
        p.strSprDecRotP[3] = QStringLiteral("1");
        p.strSprDecRotP[4] = QStringLiteral("11");
        auto s = open(p);
        // Values outside the accepted set are taken without any message.
        EXPECT_TRUE(messages.shown().isEmpty());
        for (int kind = 1; kind <= kChartKinds; ++kind)
            EXPECT_EQ(s->optDeslGrf[static_cast<std::size_t>(kind)]->isChecked(), kind == c.kindShown)
                << kind;
        EXPECT_EQ(s->optDeslSrt[1]->isChecked(), c.byMember);
        EXPECT_EQ(s->optDeslSrt[2]->isChecked(), !c.byMember);
        EXPECT_TRUE(s->chkDeslBun->isChecked());
        EXPECT_FALSE(s->chkDeslKit->isChecked());
        for (int i = 1; i <= kShownDeciles; ++i)
            EXPECT_EQ(s->chkGrp[static_cast<std::size_t>(i)]->isChecked(), i == 1 || i == 3) << i;
        // The chosen list is rebuilt from the record's chosen titles, in their stored order.
        EXPECT_EQ(items(s->lists->List1_2), (QStringList{"A", "B", "C"}));
    }
}

// Both outputs start on. The list output (chkDeslKit) greys the order options, the column lists
// and every decile control. The values output (chkDeslBun) greys the chart radios and their
// pictures.
TEST_F(Rkadout, TheOutputsGreyTheirControlsAndKeepTheirValues) {
    typAnalysisParam p = record();
    p.strSprDeslBun = QStringLiteral("1");
    p.strSprDeslKit = QStringLiteral("1");
    p.strSprDeslGrf = QStringLiteral("2");
    p.strSprDecRotP[4] = QStringLiteral("1");
    auto s = open(p);
    const QList<QWidget*> listControls{s->optDeslSrt[1],    s->optDeslSrt[2],      s->lists->List1_1,
                                       s->lists->List1_2,   s->lists->cmdAllSet,   s->lists->cmdM2KSen,
                                       s->lists->cmdK2MSen, s->lists->cmdAllCLEAR, s->cmdRank_SET_ALL,
                                       s->cmdRank_RESET_ALL};
    // The decile group greyed by the list output includes all the list controls as well as every
    // shown decile box.
    QList<QWidget*> decileControls = listControls;
    for (int i = 1; i <= kShownDeciles; ++i)
        decileControls << s->chkGrp[static_cast<std::size_t>(i)];
    QList<QWidget*> chartControls;
    for (int kind = 1; kind <= kChartKinds; ++kind)
        chartControls << s->optDeslGrf[static_cast<std::size_t>(kind)]
                      << s->imgDeslGrf[static_cast<std::size_t>(kind)];
    // With both outputs on, every control in both groups starts enabled.
    for (QWidget* w : decileControls + chartControls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // An enabled picture chooses its kind and leaves both outputs alone.
    QTest::mouseClick(s->imgDeslGrf[5], Qt::LeftButton);
    EXPECT_TRUE(s->optDeslGrf[5]->isChecked());
    EXPECT_TRUE(s->chkDeslBun->isChecked());
    EXPECT_TRUE(s->chkDeslKit->isChecked());

    // Turning the list output off greys its controls but keeps their state: decile 4 stays checked
    // and the chosen columns stay.
    s->chkDeslKit->click();
    for (QWidget* w : decileControls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The chart group depends only on the values output, so it is still usable here.
    for (QWidget* w : chartControls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(s->chkGrp[4]->isChecked());
    EXPECT_EQ(items(s->lists->List1_2), (QStringList{"A", "B", "C"}));

    // The values output now goes off too, so the chart radios and pictures grey.
    s->chkDeslBun->click();
    for (QWidget* w : chartControls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // A greyed picture takes no click.
    QTest::mouseClick(s->imgDeslGrf[3], Qt::LeftButton);
    // The radio for kind 5, chosen before greying, stays checked.
    EXPECT_TRUE(s->optDeslGrf[5]->isChecked());
    EXPECT_FALSE(s->optDeslGrf[3]->isChecked());

    // Turning the list output back on enables its group again, even though the values output is
    // still off.
    s->chkDeslKit->click();
    for (QWidget* w : decileControls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// The list output is on, so the decile buttons are usable. Decile 2 starts checked, so the set
// button is seen adding to an existing choice.
TEST_F(Rkadout, DecileButtonsAndColumnButtonsLeaveEachOtherAlone) {
    typAnalysisParam p = record();
    p.strSprDeslKit = QStringLiteral("1");
    p.strSprDecRotP[2] = QStringLiteral("1");
    auto s = open(p);
    // The set-all button checks every shown decile box and does not touch the chosen columns.
    s->cmdRank_SET_ALL->click();
    for (int i = 1; i <= kShownDeciles; ++i)
        EXPECT_TRUE(s->chkGrp[static_cast<std::size_t>(i)]->isChecked()) << i;
    EXPECT_EQ(items(s->lists->List1_2), (QStringList{"A", "B", "C"}));
    s->cmdRank_RESET_ALL->click();
    for (int i = 1; i <= kShownDeciles; ++i)
        EXPECT_FALSE(s->chkGrp[static_cast<std::size_t>(i)]->isChecked()) << i;
    EXPECT_EQ(items(s->lists->List1_2), (QStringList{"A", "B", "C"}));
    // The column clear button empties only the chosen list, and decile 7 keeps its check.
    s->chkGrp[7]->setChecked(true);
    s->lists->cmdAllCLEAR->click();
    EXPECT_TRUE(items(s->lists->List1_2).isEmpty());
    EXPECT_TRUE(s->chkGrp[7]->isChecked());
}

// A single screen is reused for every case, and each case rebuilds its state. The cases are in
// check order: a missing output is reported before a missing decile, and a decile is required only
// when the list output is on.
TEST_F(Rkadout, ChecksInTheirOrder) {
    auto s = open(record());
    const QString noOutput = QStringLiteral("どれか１つは、出力物を選択してください");
    const QString noDecile = QStringLiteral("どれか１つは、出力するものを選択してください");
    const struct {
        const char* name;
        bool values, list;
        int decile;       // 0: none checked
        QString message;  // empty: passes
        QWidget* focus;
    } cases[] = {
        {"no output", false, false, 3, noOutput, s->chkDeslBun},
        {"the list without a decile", true, true, 0, noDecile, s->chkGrp[1]},
        {"the values only, no decile", true, false, 0, {}, nullptr},
        {"the values only, a decile", true, false, 9, {}, nullptr},
        {"the list with a decile", false, true, 10, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        s->chkDeslBun->setChecked(c.values);
        s->chkDeslKit->setChecked(c.list);
        // Called so that the enabled state follows the two boxes just set. With the list off, the
        // reset button is greyed and click() does nothing, so a case then relies on the deciles
        // left by the case before it.
        s->SP_Screen_Enable();
        s->cmdRank_RESET_ALL->click();
        if (c.decile) s->chkGrp[static_cast<std::size_t>(c.decile)]->setChecked(true);
        // Focus starts on the chosen list, so hasFocus on the expected widget shows that the check
        // itself moved the focus there.
        s->lists->List1_2->setFocus();
        // The check reports its result as the string "OK" or "NG".
        EXPECT_EQ(s->SP_Input_Check(), c.message.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NG"));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::Critical);
        EXPECT_TRUE(c.focus->hasFocus());
    }
}

// The record starts with both outputs off. The clicks turn both on, pick chart 3 and order 1,
// check deciles 2 and 5, and replace the chosen columns with B alone (row 1 of the available
// list).
TEST_F(Rkadout, F12StoresTheChoicesAndHandsOver) {
    auto s = open(record());
    // The bytes from before the change let the test prove that F12 really rewrote the file.
    const QByteArray before = test::readBytes(paramPath());
    s->chkDeslBun->click();
    QTest::mouseClick(s->imgDeslGrf[3], Qt::LeftButton);
    s->chkDeslKit->click();
    s->optDeslSrt[1]->click();
    s->chkGrp[2]->click();
    s->chkGrp[5]->click();
    s->lists->cmdAllCLEAR->click();
    s->lists->List1_1->setCurrentRow(1);
    s->lists->cmdM2KSen->click();
    s->lists->List1_2->setFocus();
    // F12 is played as a key, which goes through the frame. Passing the checks hands over to
    // RKABOOK.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKABOOK")});
    ASSERT_NE(test::readBytes(paramPath()), before);
    const typAnalysisParam p = written();
    EXPECT_EQ(p.strSprDeslBun, QStringLiteral("1"));
    EXPECT_EQ(p.strSprDeslGrf, QStringLiteral("3"));
    EXPECT_EQ(p.strSprDeslKit, QStringLiteral("1"));
    EXPECT_EQ(p.strSprDeslSrt, QStringLiteral("1"));
    // Each of the first ten deciles is written as "1" or "0".
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(p.strSprDecRotP[i], i == 2 || i == 5 ? QStringLiteral("1") : QStringLiteral("0")) << i;
    EXPECT_EQ(p.strSprDecRotP[11], QStringLiteral("1"));
    // B is stored with its source position "2", not with its row in the chosen list.
    EXPECT_EQ(p.intRtaM1TitSu, 1);
    EXPECT_EQ(p.strRtaM1Sitei[1], QStringLiteral("B"));
    EXPECT_EQ(p.intRtaM1Sitei[1], QStringLiteral("2"));
    // Entries past the new count keep what they held.
    EXPECT_EQ(p.strRtaM1Sitei[2], QStringLiteral("B"));
    EXPECT_EQ(p.intRtaM1Sitei[2], QStringLiteral("2"));
    EXPECT_EQ(p.strRtaM1Sitei[3], QStringLiteral("C"));
    EXPECT_EQ(p.intRtaM1Sitei[3], QStringLiteral("3"));
}

// The list output is on, so its column lists accept keys. Return or Enter on a chosen column moves
// it back to the available list, and Space on the available list moves its current column to the
// end of the chosen list.
TEST_F(Rkadout, EnterOrSpaceOnAColumnMovesItAsADoubleClickDoes) {
    typAnalysisParam p = record();
    p.strSprDeslKit = QStringLiteral("1");  // the customer list on: its column lists usable
    auto s = open(p);
    steps::ColumnLists* l = s->lists;
    ASSERT_TRUE(l->List1_2->isEnabled());
    l->List1_2->setFocus();
    // NoUpdate moves the cursor to B without selecting it.
    l->List1_2->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Return")));
    EXPECT_EQ(items(l->List1_2), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(items(l->List1_1), QStringList{QStringLiteral("B")});
    // The cursor stays in place, on the next column, nothing chosen by it.
    EXPECT_EQ(l->List1_2->currentRow(), 1);
    EXPECT_TRUE(l->List1_2->selectedItems().isEmpty());
    l->List1_1->setFocus();
    // The available list holds only B, which the key appends after A and C.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Space")));
    EXPECT_EQ(items(l->List1_2),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    // An empty list takes the key without a word.
    ASSERT_TRUE(ui::playKeys(QStringLiteral("Enter")));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The list output stays at its initial value, so the deciles are greyed. Decile 8 is still stored
// as checked, and the list output is written as "0".
TEST_F(Rkadout, GreyedDecileChoicesAreStoredAsShown) {
    typAnalysisParam p = record();
    p.strSprDeslBun = QStringLiteral("1");
    p.strSprDeslGrf = QStringLiteral("6");
    p.strSprDeslSrt = QStringLiteral("1");
    p.strSprDecRotP[8] = QStringLiteral("1");
    auto s = open(p);
    EXPECT_FALSE(s->chkGrp[8]->isEnabled());
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKABOOK")});
    const typAnalysisParam out = written();
    EXPECT_EQ(out.strSprDeslBun, QStringLiteral("1"));
    EXPECT_EQ(out.strSprDeslGrf, QStringLiteral("6"));
    EXPECT_EQ(out.strSprDeslKit, QStringLiteral("0"));
    EXPECT_EQ(out.strSprDeslSrt, QStringLiteral("1"));
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(out.strSprDecRotP[i], i == 8 ? QStringLiteral("1") : QStringLiteral("0")) << i;
    // The chosen columns are not touched, so their count stays 3.
    EXPECT_EQ(out.intRtaM1TitSu, 3);
}

// Both ways of leaving hand back to RKAFLDS. The file on disk stays byte-for-byte the same, even
// after the values output and the deciles were changed.
TEST_F(Rkadout, EscapeAndTheCloseButtonHandBackWithoutWriting) {
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "close button" : "Escape");
        handedTo.clear();
        typAnalysisParam p = record();
        p.strSprDeslKit = QStringLiteral("1");
        auto s = open(p);
        const QByteArray before = test::readBytes(paramPath());
        s->chkDeslBun->click();
        s->cmdRank_SET_ALL->click();
        if (byFrame)
            test::closeByFrame(s.get());
        else
            ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
        EXPECT_EQ(test::readBytes(paramPath()), before);
    }
}

// Source 1 gets 101 titles, "列1" to "列101", which exceeds the limit of 100 chosen columns.
TEST_F(Rkadout, MoreThanAHundredChosenColumnsAreRefused) {
    typAnalysisParam p = record();
    p.strSprDeslBun = QStringLiteral("1");
    p.intSprGaiRetS[1] = 101;
    for (std::size_t j = 1; j <= 101; ++j)
        p.strSprGaiRetN[1][j] = QStringLiteral("列%1").arg(j);
    auto s = open(p);
    const QByteArray before = test::readBytes(paramPath());
    // Refused even while the list is not chosen: the columns are stored all the same.
    s->chkDeslKit->click();
    s->lists->cmdAllSet->click();
    s->chkDeslKit->click();
    ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("出力指定済み項目は１００項目以内にしてください")});
    EXPECT_EQ(messages.shown().value(0).icon, ui::Icon::Critical);
    // When the check fails there is no handover and no write, and the window stays open.
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_EQ(test::readBytes(paramPath()), before);
    EXPECT_TRUE(s->isVisible());
}

// No record is written before opening, so the reader reports one message and the screen takes its
// defaults: both outputs off, chart kind 1, order option 2, no deciles and empty column lists.
TEST_F(Rkadout, AMissingRecordOpensEmptyAndAFailedWriteStays) {
    auto s = test::openStepAsStarted<FRM_RKADOUT1>();
    EXPECT_EQ(messages.shown().size(), 1);  // the reader's own message
    EXPECT_FALSE(s->chkDeslBun->isChecked());
    EXPECT_FALSE(s->chkDeslKit->isChecked());
    EXPECT_TRUE(s->optDeslGrf[1]->isChecked());
    EXPECT_TRUE(s->optDeslSrt[2]->isChecked());
    for (int i = 1; i <= kShownDeciles; ++i)
        EXPECT_FALSE(s->chkGrp[static_cast<std::size_t>(i)]->isChecked()) << i;
    EXPECT_EQ(s->lists->List1_1->count(), 0);
    EXPECT_EQ(s->lists->List1_2->count(), 0);

    // With only the values output on, the input check passes, so the write failure is reached.
    s->chkDeslBun->click();
    expectAFailedWriteStays(*s);
}
