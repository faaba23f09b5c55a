// The title-row step for CSV sources in-process: the work files copied or
// converted to CP932, their titles, the previews, and sources that fail.

#include "support/StepTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/rkahead/FRM_RKAHEAD1.h"
#include "platform/codec/Cp932.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace kx;

namespace {

// Encodes UTF-8 text as CP932 bytes. The encoder's result is dereferenced without a check, so only
// text that CP932 can hold is passed here. The same helper builds both the sources and the
// expected work files, so a CP932 case compares the source with an identical copy.
QByteArray cp(const char* text) { return *codec::cp932::encode(QString::fromUtf8(text)); }

// Each test writes its own source bytes at `source` and then opens the step over a record that
// names that path in slot 1.
class Rkahead : public test::StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        // The path depends on the app-data root, so it is built after the base fixture has set up.
        // No file exists there until a test writes one.
        source = appData.root() + QStringLiteral("/顧客.csv");
    }
    // Builds a new record with format "2", KobSyKb "1" and the source in slot 1. Only area 1's
    // title flag comes from `titled`. Area 2 is flagged "1" as well, and the second test expects
    // "0" back for it, so the step rewrites that flag itself at F12.
    std::unique_ptr<rkahead::FRM_RKAHEAD1> open(const char* titled = "1") {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QStringLiteral("2");
        p.strSprKobSyKb = QStringLiteral("1");
        p.strSprGaiFnam[1] = source;
        p.strSprSentoTt[1] = QString::fromUtf8(titled);
        p.strSprSentoTt[2] = QStringLiteral("1");
        return openStep<rkahead::FRM_RKAHEAD1>(p);
    }
    // Reads one side's titles from the record, 1-based, up to the count the record stores for that
    // side. A count of 0 gives an empty list.
    static QStringList titles(const typAnalysisParam& p, int side) {
        QStringList t;
        for (int j = 1; j <= p.intSprGaiRetS[side]; ++j)
            t << p.strSprGaiRetN[side][j];
        return t;
    }

    // The absolute path of the source CSV under the app-data root, set again for each test.
    QString source;
};

TEST_F(Rkahead, WorkFilesAreCp932AsTheSourcesSay) {
    // The UTF-8 byte-order mark. The cases put it before a UTF-8 source, or before bytes that
    // cannot be decoded.
    const QByteArray bom("\xEF\xBB\xBF");
    const QStringList both{QStringLiteral("会員番号"), QStringLiteral("金額")};
    // The titles keep the first 255 fields; the work file keeps them all.
    QByteArray wide;
    QStringList wideTitles;
    // Builds the header "f1,f2,...,f300". Only f1 to f255 go into the expected titles, while the
    // work file must keep all 300 fields unchanged because the text is ASCII.
    for (int c = 1; c <= 300; ++c) {
        // A comma goes before every field except the first, so the line has no leading separator.
        wide += QByteArray(c > 1 ? "," : "") + "f" + QByteArray::number(c);
        if (c <= 255) wideTitles << QStringLiteral("f%1").arg(c);
    }
    // Adds one data row after the header, with CR LF endings that the copy must keep.
    wide += "\r\n1\r\n";
    const struct {
        const char* name;
        QByteArray source;
        std::optional<QByteArray> work;  // none: refused, no work file
        QStringList titles;              // of the preview, and of the record when written
        QString message;                 // after the path
    } cases[] = {
        {"CP932 with CR LF", cp("会員番号,金額\r\n1,2\r\n"), cp("会員番号,金額\r\n1,2\r\n"), both, {}},
        {"CP932 with LF", cp("会員番号,金額\n1,2\n"), cp("会員番号,金額\n1,2\n"), both, {}},
        {"plain ASCII",
         QByteArray("id,amount\r\n1,2\r\n"),
         QByteArray("id,amount\r\n1,2\r\n"),
         {QStringLiteral("id"), QStringLiteral("amount")},
         {}},
        {"UTF-8 with the mark and CR LF",
         bom + QByteArray("会員番号,金額\r\n1,2\r\n"),
         cp("会員番号,金額\r\n1,2\r\n"),
         both,
         {}},
        {"UTF-8 without the mark, LF",
         QByteArray("会員番号,金額\n1,2\n"),
         cp("会員番号,金額\n1,2\n"),
         both,
         {}},
        {"a character outside CP932",
         QByteArray("会員番号,金額\n1,2\n3,𠮷\n"),
         std::nullopt,
         {},
         QStringLiteral("Shift-JISに変換できない文字があります。\r%1\r3行目「𠮷」")},
        {"the mark before broken bytes", bom + QByteArray("会員番号,金額\r\n1,\xFF\xFE\r\n"), std::nullopt,
         both, QStringLiteral("文字コードを判別できません。\r%1")},
        {"an empty file", QByteArray(), QByteArray(), {}, {}},
        {"a first line of 300 fields", wide, wide, wideTitles, {}},
    };
    // The cases share one fixture, so every piece of state a case reads is reset at the top of the
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(source, c.source);
        // Leaves a stale work file in place. A written case must replace it with the expected
        // bytes. A refused case must remove it, so no old analysis can pass as the new one.
        test::writeBytes(data("RKAWRK1.$$$"), "earlier analysis\r\n");
        handedTo.clear();
        messages.clear();
        // A new step for each case, so the preview is built from this case's source.
        auto step = open();
        // The preview reads the source as the copy does: no mark, no garbling.
        if (!c.titles.isEmpty()) {
            EXPECT_EQ(step->area[1].ListView1->headerItem()->text(0), c.titles.value(0));
        }
        // Captured before F12, so a refused case can show that the record file is left byte for
        // byte as it was.
        const QByteArray before = test::readBytes(data("RKAV000.RKA"));
        EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
        if (c.work) {
            // The joined messages are printed only when this fails, to show what was reported.
            EXPECT_TRUE(messages.texts().isEmpty())
                << messages.texts().join(QStringLiteral("|")).toStdString();
            EXPECT_EQ(test::readBytes(data("RKAWRK1.$$$")), *c.work);
            // The record reread from disk must carry the same titles as the preview. For the wide
            // line that is exactly 255 titles.
            EXPECT_EQ(titles(written(), 1), c.titles);
            EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message.arg(source)});
            EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
            EXPECT_EQ(test::readBytes(data("RKAV000.RKA")), before);
            EXPECT_TRUE(handedTo.isEmpty());
        }
    }
}

// One source only. Its first title is quoted and holds a line break, and the record stores that
// title with a space in place of the break.
TEST_F(Rkahead, TitlesAndTheSecondWorkFileAtF12) {
    test::writeBytes(source, cp("\"会員\n番号\",金額\r\n1,2\r\n"));
    // Area 2 is not in use, so its earlier work file must come through F12 unchanged.
    test::writeBytes(data("RKAWRK2.$$$"), "older purchases\r\n");
    auto step = open();
    // Area 2 has no source, so its title check box is disabled.
    EXPECT_FALSE(step->area[2].chkSprSentoTt->isEnabled());
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("RKAFLDS")});
    const typAnalysisParam p = written();
    EXPECT_EQ(titles(p, 1), (QStringList{QStringLiteral("会員 番号"), QStringLiteral("金額")}));
    EXPECT_EQ(p.strSprSentoTt[1], QStringLiteral("1"));
    EXPECT_EQ(p.strSprSentoTt[2], QStringLiteral("0"));  // the unused area is never filled
    EXPECT_EQ(test::readBytes(data("RKAWRK2.$$$")), QByteArray("older purchases\r\n"));
}

// A source that cannot be read is one fault, told once, at F12, as what it
// is; its preview stays empty without a word.
TEST_F(Rkahead, ASourceRemovedAfterStartIsReportedOnceAndLeavesNoWorkFile) {
    test::writeBytes(source, cp("会員番号,金額\r\n1,2\r\n"));
    test::writeBytes(data("RKAWRK1.$$$"), "earlier analysis\r\n");
    auto step = open();
    // The source is deleted after the step has opened, so the load has already succeeded.
    ASSERT_TRUE(QFile::remove(source));
    // Captured after opening, so only what happens at F12 is compared.
    const QByteArray before = test::readBytes(data("RKAV000.RKA"));
    // Rebuilding the preview over the missing file empties it and adds no message. The single
    // message expected after F12 shows this.
    step->area[1].chkSprSentoTt->click();
    EXPECT_EQ(step->area[1].ListView1->columnCount(), 0);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // Exactly one message, giving the path: the failed preview did not add a second one.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ファイルを読み込めません。\r") + source});
    EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
    EXPECT_EQ(test::readBytes(data("RKAV000.RKA")), before);
    EXPECT_TRUE(handedTo.isEmpty());
}

// A source missing when the screen opens: nothing at the load, one message at F12.
TEST_F(Rkahead, ASourceMissingAtTheStartIsOneMessageAtF12) {
    // Not asserted, because the file may never have been written in this test.
    QFile::remove(source);
    auto step = open();
    // Opening adds no message. The fault is reported only when F12 is pressed.
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(step->area[1].ListView1->columnCount(), 0);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ファイルを読み込めません。\r") + source});
    EXPECT_TRUE(handedTo.isEmpty());
}

// A damaged parameter file that names no source: one message, at F12,
// naming the parameter file; nothing written, nothing started.
TEST_F(Rkahead, AParameterFileNamingNoSourceIsOneMessageNamingIt) {
    // Bytes that name no source. The length is given explicitly so that the embedded NUL bytes are
    // kept, where the char-pointer constructor of QByteArray would stop at the first NUL.
    const char damaged[] = "\0\0\x81\xff garbage\r\n[END]\r\n";
    test::writeBytes(paramPath(), QByteArray(damaged, sizeof damaged - 1));
    test::writeBytes(data("RKAWRK1.$$$"), "earlier analysis\r\n");
    const QByteArray before = test::readBytes(paramPath());
    // No record is built by the fixture here, so the step starts from the damaged bytes just
    // written.
    auto step = test::openStepAsStarted<rkahead::FRM_RKAHEAD1>();
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(step->area[1].ListView1->columnCount(), 0);
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    // The message names the parameter file, not a source, because no source path could be read.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("パラメータファイルに外部データのファイル名がありません。\r") +
                          paramPath()});
    EXPECT_FALSE(QFile::exists(data("RKAWRK1.$$$")));
    // The damaged file is not rewritten, not even with defaults.
    EXPECT_EQ(test::readBytes(paramPath()), before);
    EXPECT_TRUE(handedTo.isEmpty());
}

TEST_F(Rkahead, AFolderWhereTheWorkFileGoesIsReported) {
    test::writeBytes(source, cp("会員番号,金額\r\n1,2\r\n"));
    // A folder at the work file's path makes creating the work file fail while the source itself
    // reads fine.
    ASSERT_TRUE(QDir().mkpath(data("RKAWRK1.$$$")));
    auto step = open();
    // Read after opening, so only writes made at F12 count.
    const QByteArray before = test::readBytes(paramPath());
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("ワークファイルの作成ができませんでした\r") + source});
    EXPECT_EQ(test::readBytes(paramPath()), before);
    EXPECT_TRUE(handedTo.isEmpty());
    // After the failure the step stays usable, so F12 can be tried again.
    EXPECT_TRUE(step->isEnabled());
}

}  // namespace
