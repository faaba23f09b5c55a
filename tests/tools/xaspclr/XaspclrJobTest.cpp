// XASPCLR's job on real books, with the engine.

#include "support/OfficeTestEnv.h"
#include "tools/ToolTestSupport.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/launch/Shell.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"
#include "tools/xaspclr/Frm_XASPCLR.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

using namespace kx;
using namespace kx::xaspclr;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class XaspclrJob : public test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        excel_guard::Probes probes;
        probes.isInstalled = [this] { return installed; };
        probes.isRunning = [] { return false; };
        excel_guard::setProbes(probes);
    }
    void TearDown() override {
        test::OfficeEnvironment::noteEngine();
        excel_guard::setProbes(excel_guard::realProbes());
        ToolTest::TearDown();
    }
    QString makeBook(const char* name, office::SaveFormat format) {
        office::Status st;
        auto book = office::Session::instance().newWorkbook(&st);
        EXPECT_TRUE(book) << st.error.toStdString();
        if (!book) return {};
        const QString path = appData.root() + QLatin1Char('/') + QLatin1String(name);
        book->setValues(book->sheetNames().first(), QStringLiteral("A1"), {{QStringLiteral("内容")}});
        EXPECT_TRUE(book->saveAs(path, format).ok);
        book->close();
        return path;
    }
    bool installed = true;
};

TEST_F(XaspclrJob, SavesTheWorkbooksInPlaceAndListsTheOthers) {
    const QString xls = makeBook("a.xls", office::SaveFormat::Xls);
    const QString xlsx = makeBook("b.xlsx", office::SaveFormat::Xlsx);
    const QString ods = makeBook("c.ods", office::SaveFormat::Ods);
    const QString text = appData.root() + QStringLiteral("/d.xls");
    test::writeBytes(text, "not a workbook\r\n");
    const QByteArray odsBefore = test::readBytes(ods);
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(xls, shared));
    office::Session::instance().shutdown();
    {
        QFile f(xls);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(modori::set(appData.tools(), QStringLiteral("RKAMENU"), QStringLiteral("XASPCLR")));
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    screen.setBooks({xls, xlsx, ods, text});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));

    // Listed in the order the job took them: the list from the bottom up.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("次のブックは処理できませんでした。\r") + text +
                                            QLatin1Char('\r') + ods});
    EXPECT_EQ(handedIds(), QStringList{QStringLiteral("RKAMENU")});
    EXPECT_FALSE(office::Session::instance().isRunning());
    EXPECT_GT(QFileInfo(xls).lastModified().date().year(), 2001);
    EXPECT_TRUE(test::readBytes(xls).startsWith(test::hex("D0 CF 11 E0")));
    EXPECT_EQ(QFile::permissions(xls), shared);
    EXPECT_TRUE(test::readBytes(xlsx).startsWith("PK"));
    EXPECT_EQ(test::readBytes(ods), odsBefore);
    EXPECT_EQ(test::readBytes(text), QByteArray("not a workbook\r\n"));
    const QByteArray record = test::readBytes(appData.tools() + QStringLiteral("XASYS20.PRM"));
    EXPECT_EQ(record.left(xls.toUtf8().size()), xls.toUtf8());
}

TEST_F(XaspclrJob, NoOfficeMeansNoJobAndAHandBack) {
    const QString xls = makeBook("a.xls", office::SaveFormat::Xls);
    office::Session::instance().shutdown();
    const QByteArray before = test::readBytes(xls);
    installed = false;
    FRM_XASPCLR1 screen;
    tools::SP_Screen_Start(&screen);
    screen.setBooks({xls});
    EXPECT_TRUE(ui::playKeys(QStringLiteral("F12")));
    EXPECT_EQ(handedIds(), QStringList{QString()});
    EXPECT_EQ(messages.shown().size(), 1);  // the guard's own
    EXPECT_EQ(test::readBytes(xls), before);
    EXPECT_FALSE(office::Session::instance().isRunning());
}

}  // namespace
