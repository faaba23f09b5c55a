// The field step in-process over records made here: the lists filled and
// preselected, the checks and the storing of the chosen entries as plain
// functions, and F12 and ESC played as keys.

#include "support/StepTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/rkaflds/FRM_RKAFLDS1.h"
#include "platform/codec/Cp932.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace kx;
using rkaflds::FieldPicks;
using rkaflds::FRM_RKAFLDS1;
using rkaflds::Pick;

namespace {

// The third title differs from the first only by a leading blank, so the two are separate entries.
// One F12 case stores that blank with position 3.
const QStringList kCustomerTitles{QStringLiteral("会員番号"), QStringLiteral("氏名"),
                                  QStringLiteral(" 会員番号")};
// "金額" appears at positions 3 and 5, so tests can tell whether a choice follows the stored
// position or only the name.
const QStringList kPurchaseTitles{QStringLiteral("会員番号"), QStringLiteral("単価"),
                                  QStringLiteral("金額"),     QStringLiteral("数量"),
                                  QStringLiteral("金額"),     QStringLiteral("購入日")};

class Rkaflds : public test::StepTest {
protected:
    // The analysis kind is a shared static, set to "2" here for every test. Work file 1 is written
    // as CP932 text with a title row and one data row, which fills the first preview with the
    // column "氏名" and one row.
    void SetUp() override {
        StepTest::SetUp();
        SysCm::strAnaKind = QStringLiteral("2");
        SP_WorkFile_Set();
        // Work file 2 is missing: its preview stays empty.
        test::writeBytes(strWrkFile()[1],
                         *codec::cp932::encode(QStringLiteral("会員番号,氏名\r\n1,山田\r\n")));
    }
    // The kind is cleared so the next test does not inherit a value set here.
    void TearDown() override {
        SysCm::strAnaKind.clear();
        StepTest::TearDown();
    }
    // Two workbook sources with their titles, keys on member numbers, the
    // amount the first "金額" and the purchase date chosen.
    typAnalysisParam record() const {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QStringLiteral("1");
        p.strSprKobSyKb = QStringLiteral("2");
        p.strSprGaiFnam[1] = appData.root() + QStringLiteral("/顧客.xls");
        p.strSprGaiFnam[2] = appData.root() + QStringLiteral("/購買.xls");
        p.strSprGaiShet[1] = QStringLiteral("顧客");
        p.strSprGaiShet[2] = QStringLiteral("購買データ");
        p.strSprSentoTt[1] = p.strSprSentoTt[2] = QStringLiteral("1");
        for (int side = 1; side <= 2; ++side) {
            const QStringList& titles = side == 1 ? kCustomerTitles : kPurchaseTitles;
            // The title count is stored as a 16-bit integer, and the titles themselves are
            // 1-based.
            p.intSprGaiRetS[side] = static_cast<std::int16_t>(titles.size());
            for (int j = 1; j <= titles.size(); ++j)
                p.strSprGaiRetN[side][j] = titles[j - 1];
            p.strSprKtKeyD1[side] = QStringLiteral("会員番号");
            // Both files key on their first title, which is stored as the text "1".
            p.intSprKtKeyD1[side] = QStringLiteral("1");
        }
        // The amount is stored as a name with its position as text, while the date position is an
        // integer. Position 3 is the first "金額" and position 6 is "購入日".
        p.strSprRetSi20 = QStringLiteral("金額");
        p.intSprRetSi20 = QStringLiteral("3");
        p.strRfmRfmHizk = QStringLiteral("購入日");
        p.intRfmRfmHizk = 6;
        return p;
    }
    std::unique_ptr<FRM_RKAFLDS1> open(const typAnalysisParam& p) { return openStep<FRM_RKAFLDS1>(p); }
    static QStringList entries(const QComboBox* box) {
        QStringList e;
        for (int i = 0; i < box->count(); ++i)
            e << box->itemText(i);
        return e;
    }
    // Decodes the file lossily from CP932 and splits it on CRLF, so each test looks for a whole
    // stored line.
    QStringList paramLines() const {
        return codec::cp932::decodeLossy(test::readBytes(paramPath())).split(QStringLiteral("\r\n"));
    }
    // Reads the Active base colour, the one a usable box shows.
    static QColor base(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base); }
};

// Each case sets the kind, changes a fresh record and opens a new screen, then checks it. Every
// picker lists its file's titles followed by an empty entry.
TEST_F(Rkaflds, ListsAreFilledAndPreselectedFromTheRecord) {
    const QColor tooltip = QApplication::palette().color(QPalette::ToolTipBase);
    const struct {
        const char* name;
        const char* kind;
        std::function<void(typAnalysisParam&)> change;
        std::function<void(const FRM_RKAFLDS1&)> expect;
    } cases[] = {
        {"two files", "2", [](typAnalysisParam&) {},
         [](const FRM_RKAFLDS1& s) {
             for (int i = 1; i <= 2; ++i) {
                 // Key row 1 is preselected at index 0, matching position 1. Row 2 has nothing
                 // stored, so nothing is selected.
                 EXPECT_EQ(s.cmbKtKeyD[i][0]->currentIndex(), 0);
                 EXPECT_EQ(s.cmbKtKeyD[i][1]->currentIndex(), -1);
                 EXPECT_EQ(entries(s.cmbKtKeyD[i][2]),
                           (i == 1 ? kCustomerTitles : kPurchaseTitles) + QStringList{QString()});
             }
             for (const QComboBox* box : {s.cmbRetSi20, s.cmbRetSi30, s.cmbRfmHizk})
                 EXPECT_EQ(entries(box), kPurchaseTitles + QStringList{QString()});
             // Index 2 matches stored position 3, and index 5 matches position 6. The amount,
             // quantity and date pickers all list the second file's titles.
             EXPECT_EQ(s.cmbRetSi20->currentIndex(), 2);
             EXPECT_EQ(s.cmbRfmHizk->currentIndex(), 5);
             EXPECT_EQ(s.lblFname[1]->text(), QStringLiteral("顧客.xls (顧客)"));
             EXPECT_EQ(s.lblFname[2]->text(), QStringLiteral("購買.xls (購買データ)"));
             // The combined label shows the absolute path of the second file with its sheet. Each
             // file label shows only the file name.
             EXPECT_TRUE(s.lblFname0->text().endsWith(QStringLiteral("/購買.xls (購買データ)")));
             EXPECT_TRUE(QDir::isAbsolutePath(s.lblFname0->text()));
             EXPECT_EQ(s.fraF->title(), QStringLiteral("購買金額フィールド/購買日の指定"));
             EXPECT_TRUE(s.optBunRi->isChecked());
             // Option 1 (optBunRi) is chosen, which greys the quantity picker.
             EXPECT_FALSE(s.cmbRetSi30->isEnabled());
             EXPECT_EQ(s.ListView1[1]->headerItem()->text(1), QStringLiteral("氏名"));
             EXPECT_EQ(s.ListView1[1]->topLevelItemCount(), 1);
             // Work file 2 was never written, so its preview has no columns.
             EXPECT_EQ(s.ListView1[2]->columnCount(), 0);
         }},
        {"one file", "2", [](typAnalysisParam& p) { p.strSprKobSyKb = QStringLiteral("1"); },
         [tooltip](const FRM_RKAFLDS1& s) {
             // With one file, every file-2 key picker and its preview are greyed and empty. They
             // also use the tooltip colour as their disabled base.
             for (QWidget* w :
                  {static_cast<QWidget*>(s.cmbKtKeyD[2][0]), static_cast<QWidget*>(s.cmbKtKeyD[2][1]),
                   static_cast<QWidget*>(s.cmbKtKeyD[2][2]), static_cast<QWidget*>(s.ListView1[2])}) {
                 EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                 EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base), tooltip);
             }
             for (int row = 0; row < 3; ++row)
                 EXPECT_EQ(s.cmbKtKeyD[2][row]->count(), 0);
             EXPECT_EQ(s.lblFname[2]->text(), QStringLiteral("表示しているファイル名"));
             // With one file, the amount picker lists the first file's titles.
             EXPECT_EQ(entries(s.cmbRetSi20), kCustomerTitles + QStringList{QString()});
             EXPECT_TRUE(s.lblFname0->text().endsWith(QStringLiteral("/顧客.xls (顧客)")));
         }},
        {"CSV sources", "2", [](typAnalysisParam& p) { p.strSprFormatS = QStringLiteral("2"); },
         [](const FRM_RKAFLDS1& s) {
             // Format "2" drops the sheet in brackets from every label.
             EXPECT_EQ(s.lblFname[1]->text(), QStringLiteral("顧客.xls"));
             EXPECT_EQ(s.lblFname[2]->text(), QStringLiteral("購買.xls"));
             EXPECT_EQ(s.lblFname0->text(), QStringLiteral("購買.xls"));
         }},
        {"decile", "1", [](typAnalysisParam&) {},
         [](const FRM_RKAFLDS1& s) {
             // Kind "1" renames the frame and hides the date picker and its label.
             EXPECT_EQ(s.fraF->title(), QStringLiteral("購買金額フィールドの指定"));
             EXPECT_FALSE(s.cmbRfmHizk->isVisible());
             EXPECT_FALSE(s.lblRfmHizk->isVisible());
         }},
        {"no kind", "", [](typAnalysisParam&) {},
         [](const FRM_RKAFLDS1& s) {
             EXPECT_TRUE(s.cmbRfmHizk->isVisible());
             // With no kind set, the date picker stays visible but holds only the empty entry.
             EXPECT_EQ(entries(s.cmbRfmHizk), QStringList{QString()});
         }},
        {"a stored name no longer among the titles", "2",
         [](typAnalysisParam& p) { p.strSprRetSi20 = QStringLiteral("売上"); },
         [](const FRM_RKAFLDS1& s) { EXPECT_EQ(s.cmbRetSi20->currentIndex(), -1); }},
        {"a quantity stored", "2",
         [](typAnalysisParam& p) {
             p.strSprRetSi20 = QStringLiteral("単価");
             p.intSprRetSi20 = QStringLiteral("2");
             p.strSprRetSi30 = QStringLiteral("数量");
             p.intSprRetSi30 = QStringLiteral("4");
         },
         [](const FRM_RKAFLDS1& s) {
             // A stored quantity selects option 2, which makes the quantity picker usable with a
             // white base.
             EXPECT_TRUE(s.optBunRi2->isChecked());
             EXPECT_TRUE(s.cmbRetSi30->isEnabled());
             EXPECT_EQ(base(s.cmbRetSi30), QColor(Qt::white));
             EXPECT_EQ(s.cmbRetSi30->currentText(), QStringLiteral("数量"));
         }},
        {"the second of two equal titles stored", "2",
         [](typAnalysisParam& p) { p.intSprRetSi20 = QStringLiteral("5"); },
         [](const FRM_RKAFLDS1& s) { EXPECT_EQ(s.cmbRetSi20->currentIndex(), 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysCm::strAnaKind = QString::fromUtf8(c.kind);
        typAnalysisParam p = record();
        c.change(p);
        auto step = open(p);
        c.expect(*step);
    }
}

// SP_Picks_Check is called directly on the picks, with a two-file flag and the kind. It returns
// the first fault found, with its message and the object name of the box to focus. Each case
// breaks one field of an otherwise complete set.
TEST_F(Rkaflds, ChecksAskForWhatIsMissingInTheirOrder) {
    const Pick key{1, QStringLiteral("会員番号")};
    const Pick amount{3, QStringLiteral("金額")};
    const Pick date{6, QStringLiteral("購入日")};
    // Position 0 with blank text counts as no choice, just like an empty Pick.
    const Pick blanks{0, QStringLiteral("  ")};
    FieldPicks complete;
    complete.keys[1][0] = complete.keys[2][0] = key;
    complete.amount = amount;
    complete.date = date;
    const QString ask = QStringLiteral("指定してください");
    const struct {
        const char* name;
        std::function<void(FieldPicks&)> change;
        const char* kind;
        QString message;  // empty: passes
        QString focus;
    } cases[] = {
        {"no key of file 1, keys of file 2 given", [](FieldPicks& f) { f.keys[1][0] = {}; }, "2",
         QStringLiteral("キーを指定してください"), QStringLiteral("cmbKtKeyD1_1")},
        {"key 2 on the right only", [&](FieldPicks& f) { f.keys[2][1] = key; }, "2", ask,
         QStringLiteral("cmbKtKeyD2_1")},
        {"key 3 on the left only, as blanks on the right",
         [&](FieldPicks& f) {
             f.keys[1][2] = key;
             f.keys[2][2] = blanks;
         },
         "2", ask, QStringLiteral("cmbKtKeyD3_2")},
        {"the empty entry as the amount",
         [](FieldPicks& f) {
             // Choosing the empty entry, position 0 with no text, counts as no amount.
             f.amount = {0, QString()};
         },
         "2", ask, QStringLiteral("cmbRetSi20")},
        {"unit price without a quantity", [](FieldPicks& f) { f.unitTimesQuantity = true; }, "2", ask,
         QStringLiteral("cmbRetSi30")},
        {"RFM without a date", [](FieldPicks& f) { f.date = {}; }, "2", ask, QStringLiteral("cmbRfmHizk")},
        {"decile without a date", [](FieldPicks& f) { f.date = {}; }, "1", {}, {}},
        {"an amount with a quantity left in the greyed list",
         [&](FieldPicks& f) {
             // A quantity given while the quantity option is off is not a fault.
             f.quantity = {4, QStringLiteral("数量")};
         },
         "2",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldPicks f = complete;
        c.change(f);
        const auto fault = rkaflds::SP_Picks_Check(f, true, QString::fromUtf8(c.kind));
        if (c.message.isEmpty()) {
            EXPECT_FALSE(fault.has_value());
        } else {
            ASSERT_TRUE(fault.has_value());
            EXPECT_EQ(fault->message, c.message);
            EXPECT_EQ(fault->focus, c.focus);
        }
    }
    // One file: keys of file 2 are not looked at.
    FieldPicks one = complete;
    one.keys[2][1] = key;
    EXPECT_FALSE(rkaflds::SP_Picks_Check(one, false, QStringLiteral("2")).has_value());
}

// Unlike the direct check, the screen version shows the message, moves the focus to the box at
// fault, and neither writes the file nor hands over.
TEST_F(Rkaflds, TheOnScreenCheckShowsItsMessageAndMovesTheFocus) {
    auto step = open(record());
    // The empty entry is always last, so count() - 1 selects it.
    step->cmbRetSi20->setCurrentIndex(step->cmbRetSi20->count() - 1);  // the empty entry
    const QByteArray before = test::readBytes(paramPath());
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("指定してください")});
    EXPECT_EQ(QApplication::focusWidget(), step->cmbRetSi20);
    EXPECT_EQ(test::readBytes(paramPath()), before);
    EXPECT_TRUE(handedTo.isEmpty());
}

// Each case opens a fresh screen, makes its picks, plays F12, and then looks for whole stored
// lines. A line has the form "[field]:index:value", and numbers follow a blank, as in " 5". Kind
// "1" hands on to RKADOUT, and the other kinds hand on to RKARFMS.
TEST_F(Rkaflds, F12StoresTheChosenEntriesAndHandsOn) {
    const struct {
        const char* name;
        const char* kind;
        std::function<void(typAnalysisParam&)> change;
        std::function<void(FRM_RKAFLDS1&)> pick;
        QStringList lines;  // among the written lines
        const char* next;
    } cases[] = {
        {"an amount with a quantity still chosen",
         "2",
         [](typAnalysisParam&) {},
         [](FRM_RKAFLDS1& s) { s.cmbRetSi30->setCurrentIndex(3); },
         {QStringLiteral("[strSprRetSi30]:0000:"), QStringLiteral("[intSprRetSi30]:0000: 0")},
         "RKARFMS"},
        {"the second of two equal titles",
         "2",
         [](typAnalysisParam&) {},
         [](FRM_RKAFLDS1& s) { s.cmbRetSi20->setCurrentIndex(4); },
         {QStringLiteral("[strSprRetSi20]:0000:金額"), QStringLiteral("[intSprRetSi20]:0000: 5")},
         "RKARFMS"},
        {"a title with a leading blank as key 1",
         "",
         [](typAnalysisParam& p) {
             // With one file, the amount pickers list only the customer titles, so the stored
             // amount is set to one of them.
             p.strSprKobSyKb = QStringLiteral("1");
             p.strSprRetSi20 = QStringLiteral("氏名");
         },
         [](FRM_RKAFLDS1& s) { s.cmbKtKeyD[1][0]->setCurrentIndex(2); },
         {QStringLiteral("[strSprKtKeyD1]:0001: 会員番号"), QStringLiteral("[intSprKtKeyD1]:0001: 3")},
         "RKARFMS"},
        {"an empty key row",
         "2",
         [](typAnalysisParam& p) {
             p.strSprKtKeyD2[1] = p.strSprKtKeyD2[2] = QStringLiteral("氏名");
             p.intSprKtKeyD2[1] = p.intSprKtKeyD2[2] = QStringLiteral("2");
         },
         [](FRM_RKAFLDS1& s) {
             // The last entry is the empty one on both sides, so the whole row is cleared and
             // stored as empty text with 0.
             for (int i = 1; i <= 2; ++i)
                 s.cmbKtKeyD[i][1]->setCurrentIndex(s.cmbKtKeyD[i][1]->count() - 1);
         },
         {QStringLiteral("[strSprKtKeyD2]:0001:"), QStringLiteral("[intSprKtKeyD2]:0001: 0")},
         "RKARFMS"},
        {"one file keeps the keys of file 2",
         "2",
         [](typAnalysisParam& p) {
             p.strSprKobSyKb = QStringLiteral("1");
             // With one file, the file-2 key is written back exactly as the record held it.
             p.strSprKtKeyD1[2] = QStringLiteral("古いキー");
             p.intSprKtKeyD1[2] = QStringLiteral("9");
             p.strSprRetSi20 = QStringLiteral("氏名");
             p.strRfmRfmHizk = QStringLiteral("氏名");
         },
         [](FRM_RKAFLDS1&) {},
         {QStringLiteral("[strSprKtKeyD1]:0002:古いキー"), QStringLiteral("[intSprKtKeyD1]:0002: 9")},
         "RKARFMS"},
        {"decile keeps the date",
         "1",
         [](typAnalysisParam& p) {
             // With kind "1" the date is hidden, and the stored date is written back unchanged.
             p.strRfmRfmHizk = QStringLiteral("昔の日付");
             p.intRfmRfmHizk = 7;
         },
         [](FRM_RKAFLDS1&) {},
         {QStringLiteral("[strRfmRfmHizk]:0000:昔の日付"), QStringLiteral("[intRfmRfmHizk]:0000: 7")},
         "RKADOUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysCm::strAnaKind = QString::fromUtf8(c.kind);
        handedTo.clear();
        messages.clear();
        typAnalysisParam p = record();
        c.change(p);
        auto step = open(p);
        c.pick(*step);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("|")).toStdString();
        EXPECT_EQ(handedTo, QStringList{QString::fromUtf8(c.next)});
        const QStringList lines = paramLines();
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
}

// The second "金額" is stored by F12. The screen is then reopened from the written record and
// selects index 4 again, rather than the first equal title.
TEST_F(Rkaflds, TheSecondOfTwoEqualTitlesIsChosenAgainOnANewStart) {
    {
        auto step = open(record());
        step->cmbRetSi20->setCurrentIndex(4);
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    }
    auto again = test::openStepAsStarted<FRM_RKAFLDS1>();
    EXPECT_EQ(again->cmbRetSi20->currentIndex(), 4);
}

// Escape hands back to a step that depends on the data format: "1" to RKASHET, "2" to RKAHEAD and
// "3" to RKASRCF. The record stays unwritten, even after the amount was changed.
TEST_F(Rkaflds, EscapeWritesNothingAndGoesBackByTheDataFormat) {
    const struct {
        const char* format;
        QStringList back;
    } cases[] = {
        {"1", {QStringLiteral("RKASHET")}},
        {"2", {QStringLiteral("RKAHEAD")}},
        {"3", {QStringLiteral("RKASRCF")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        handedTo.clear();
        typAnalysisParam p = record();
        p.strSprFormatS = QString::fromUtf8(c.format);
        auto step = open(p);
        step->cmbRetSi20->setCurrentIndex(4);
        const QByteArray before = test::readBytes(paramPath());
        EXPECT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        EXPECT_EQ(handedTo, c.back);
        EXPECT_EQ(test::readBytes(paramPath()), before);
    }
}

}  // namespace
