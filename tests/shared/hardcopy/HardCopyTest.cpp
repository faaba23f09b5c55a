/*
 * Tests the screen hard copy. A form's printer picture or SP_HdCopy opens the FRM_HDCOPY preview,
 * whose buttons print, cancel or take the clipboard picture. The fixture sends printing to a PDF
 * in a temporary folder and fixes the clock. whenPreviewOpens queues a timer that reads the
 * preview's stamp once the modal preview runs, moves the clock to the print time and presses a
 * button. The PDF is then checked with command-line PDF tools for page count, printed time text
 * and the share of the screen's red.
 */
#include "platform/app/Clock.h"
#include "platform/ui/MessageBox.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/ui/ClickableLabel.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The preview must stamp kOpened, and the printed page must carry kPrinted, which is set just
// before the button press.
const QDateTime kOpened(QDate(2010, 5, 1), QTime(14, 3, 9));
const QDateTime kPrinted(QDate(2010, 5, 1), QTime(14, 5, 30));

// A 400 x 300 screen in a colour the page must show.
struct Screen {
    QWidget form;
    Screen() {
        form.setObjectName("FRM_TEST");
        form.setFixedSize(400, 300);
        form.setAutoFillBackground(true);
        QPalette p = form.palette();
        // A solid red window background lets redShare find the form's picture on the printed page.
        p.setColor(QPalette::Window, QColor(200, 0, 0));
        form.setPalette(p);
        new QVBoxLayout(&form);
        form.layout()->addWidget(new QLabel(QStringLiteral("売上分析"), &form));
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

struct HardCopy : ::testing::Test {
    QTemporaryDir dir;
    QString pdf;
    kx::ui::ScriptedMessages messages;
    void SetUp() override {
        pdf = dir.filePath("hardcopy.pdf");
        // Both settings are undone in TearDown so that later tests print and read the clock
        // normally.
        kx::hardcopy::setPrintToFile(pdf);
        kx::app::setFixedNow(kOpened);
    }
    void TearDown() override {
        kx::hardcopy::setPrintToFile({});
        kx::app::setFixedNow(std::nullopt);
    }

    // Presses a button of the preview once it is open; checks what it showed.
    void whenPreviewOpens(const char* buttonName, QString* shownStamp = nullptr) {
        // With a zero delay the lambda runs only when the modal preview's event loop turns, that
        // is, after the call that opens the preview. It keeps the last visible FRM_HDCOPY among
        // the top-level widgets.
        QTimer::singleShot(0, [=] {
            kx::FRM_HDCOPY* preview = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<kx::FRM_HDCOPY*>(w); p && p->isVisible()) preview = p;
            ASSERT_NE(preview, nullptr);
            if (shownStamp) *shownStamp = preview->lblDate->text();
            EXPECT_FALSE(preview->imgPRE->pixmap().isNull());
            // The clock moves only now, so the printed time differs from the time the preview
            // showed.
            kx::app::setFixedNow(kPrinted);
            preview->findChild<QPushButton*>(buttonName)->click();
        });
    }

    QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        // Waits up to 30 seconds. A tool that does not finish fails the check, but whatever it
        // wrote is still returned.
        EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The share of the page's pixels in the screen's colour.
    double redShare() {
        // Renders the page at 30 dpi to page.png. A pixel counts as red when red is above 150 and
        // green and blue are below 60, which the fill QColor(200, 0, 0) meets. A failed render
        // gives 0.0 instead of dividing by zero.
        run("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, dir.filePath("page")});
        QImage page(dir.filePath("page.png"));
        EXPECT_FALSE(page.isNull());
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ++red;
            }
        return page.isNull() ? 0.0 : double(red) / (page.width() * page.height());
    }
};

// The screen's printer picture starts it: a click, never the focus.
TEST_F(HardCopy, PrintsOnePageWithTheWindowAndTheTimeOfPrinting) {
    Screen screen;
    auto* picture = kx::hardcopy::printerPicture(&screen.form, "imgHDCopy", {0, 0, 480, 480});
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    QString shown;
    whenPreviewOpens("cmdPrint", &shown);
    QTest::mouseClick(picture, Qt::LeftButton);

    // The stamp reads year/month/day then hours:minutes:seconds from kOpened, not from the print
    // time.
    EXPECT_EQ(shown, "2010/05/01 14:03:09");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("2010/05/01 14:05:30")) << text.toStdString();
    EXPECT_GT(redShare(), 0.02);
    EXPECT_TRUE(messages.shown().isEmpty());
    // Once printing is done, no preview window may remain among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<kx::FRM_HDCOPY*>(w), nullptr);
}

TEST_F(HardCopy, CancelPrintsNothing) {
    Screen screen;
    whenPreviewOpens("cmdExit");
    // The first run cancels with cmdExit and the second with Escape. Neither run may write the
    // PDF.
    kx::SP_HdCopy(&screen.form);
    EXPECT_FALSE(QFile::exists(pdf));

    // Escape is the preview's cancel.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<kx::FRM_HDCOPY*>(w); p && p->isVisible())
                QTest::keyClick(p, Qt::Key_Escape);
    });
    kx::SP_HdCopy(&screen.form);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(HardCopy, PrintFailureIsReported) {
    Screen screen;
    // A folder that does not exist makes printing fail. Exactly one message is shown, starting
    // with the failure text.
    kx::hardcopy::setPrintToFile(dir.filePath("missing/hardcopy.pdf"));
    whenPreviewOpens("cmdPrint");
    kx::SP_HdCopy(&screen.form);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("印刷できませんでした。")));
}

TEST_F(HardCopy, ClipboardWithoutPictureGivesTheMessage) {
    Screen screen;
    // With an empty clipboard, cmdClip shows the how-to message and prints nothing.
    QGuiApplication::clipboard()->clear();
    whenPreviewOpens("cmdClip");
    kx::SP_HdCopy(&screen.form);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞに画面がありません\r"
                                              "印刷したい画面を指定するのは、\r"
                                              "Alt を押しながら print を押します\r"));
}

TEST_F(HardCopy, ClipboardPictureIsPrinted) {
    // A 300 x 200 picture in the screen's red. SP_HdCopy_Clip prints it with no form at all.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    QGuiApplication::clipboard()->setImage(picture);
    whenPreviewOpens("cmdPrint");
    kx::SP_HdCopy_Clip();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(redShare(), 0.02);
    QGuiApplication::clipboard()->clear();
}

}  // namespace
