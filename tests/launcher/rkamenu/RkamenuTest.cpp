// The menu in-process: its controls, the highlight, the pictures, the state
// file, and the extras (manual, sample, About box).

#include "launcher/rkamenu/MenuTestSupport.h"

#include "launcher/frame/Pictures.h"
#include "launcher/rkamenu/FRM_RKAMENU2.h"
#include "launcher/rkamenu/MenuPrm.h"
#include "launcher/rkamenu/SampleCopy.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Launcher.h"
#include "shared/launch/Shell.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Twips.h"
#include "support/CaptionFit.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace kx;

namespace {

using test::MenuTest;

// A null point means the widget's centre, so a move to (0,0) itself cannot be asked for.
void moveOver(QWidget* w, QPoint at = {}) {
    const QPointF local = at.isNull() ? QRectF(w->rect()).center() : QPointF(at);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once, so any hover handling has run before the caller's next check.
    QCoreApplication::sendEvent(w, &move);
}

// The text colour as the palette reports it, which is what the colour checks compare.
QColor foreColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

TEST_F(MenuTest, EveryCaptionFitsItsControl) {
    QWidget* menu = rkamenu::showMenu();
    rkamenu::FRM_RKAMENU2 about;
    // The About form is built but never shown. The cast gives the initializer list a single
    // element type.
    for (QWidget* screen : {menu, static_cast<QWidget*>(&about)}) {
        SCOPED_TRACE(screen->objectName().toStdString());
        test::expectCaptionsFit(screen);
    }
}

TEST_F(MenuTest, TheWindowHoldsEveryControlAsNamed) {
    rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("(RKAMENU1) "));
    // The expected size comes from twips through the same conversion the form uses, so both sides
    // follow any change to it.
    EXPECT_EQ(form->size(), QSize(ui::twipsToPixels(11865), ui::twipsToPixels(8595)));
    const struct {
        const char* name;
        const char* caption;
        int tabIndex;
    } entries[] = {
        {"cmdRKADFMT", "デシル分析", 10},
        {"cmdRKADFMTB", "ＲＦＭ分析", 12},
        {"cmdXASMRGE", "複数ブックのシートまとめ", 20},
        {"cmdXASPRNT", "複数ブックの連続印刷", 21},
        {"cmdXASPAGE", "複数ブックの連続ページ設定", 23},
        {"cmdXASLIST", "シート一覧の作成", 22},
        {"cmdXASPCLR", "記憶されたプリンタ設定を消す", 19},
        {"cmdXASNOMC", "マクロ無効でブックを開く", 18},
        {"cmdXASCSVB", "汎用CSV形式エクセルブック作成", 17},
        {"cmdDispManu", "操作マニュアルの表示", -1},
        {"cmdDummy",
         "操作マニュアルの表示には『Adobe Acrobat Reader(アドビ アクロバット リーダー)』が必要です。", -1},
        {"cmdDispMihon", "サンプル出力見本", -1},
        {"cmdAboutUs", "ぺけろ様について", -1},
        {"cmdESC", "Esc:前画面", -1},
        {"Label3(1)", "分析", -1},
        {"Label3(2)", "Excel補助処理(ポルカム)", -1},
        {"Label3(0)", "保守", -1},
        {"lblSeiTitle", "ぺけろ様", -1},
        {"lblUE", "ＲＦＭ分析", -1},
        {"shpEn", "ケクスシステム", -1},
        {"lblGaide", "↑クリックすると背景がかわります", -1},
    };
    int previousTop = -1;
    for (const auto& e : entries) {
        const auto* l = form->findChild<QLabel*>(QString::fromLatin1(e.name));
        ASSERT_TRUE(l) << e.name;
        EXPECT_EQ(l->text(), QString::fromUtf8(e.caption)) << e.name;
        const QVariant tab = l->property("TabIndex");
        // A missing TabIndex property reads as -1, so an entry with -1 requires the label to have
        // none.
        EXPECT_EQ(tab.isValid() ? tab.toInt() : -1, e.tabIndex) << e.name;
        // Only cmdXAS labels with a tab index are checked for order, and each must lie below the
        // one before it. The table therefore lists the screen order, not the tab order: cmdXASLIST
        // (22) follows cmdXASPAGE (23).
        if (e.tabIndex >= 0 && QByteArray(e.name).startsWith("cmdXAS")) {
            EXPECT_GT(l->y(), previousTop) << e.name;  // the tools in their screen order
            previousTop = l->y();
        }
    }
    const QColor green(0, 128, 0);
    for (const char* heading : {"Label3(0)", "Label3(1)", "Label3(2)"})
        EXPECT_EQ(foreColour(form->findChild<QLabel*>(QString::fromLatin1(heading))), green) << heading;
    EXPECT_EQ(foreColour(form->cmdESC), QColor(0, 0, 128));
    // The first launch entry starts black, unlike the green headings and the navy Esc entry.
    EXPECT_EQ(foreColour(form->launchLabels[0]), QColor(Qt::black));
    // The six thumbnails are looked up inside Picture1 by the names imgN1(1) to imgN1(6).
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(form->Picture1->findChild<QLabel*>(QStringLiteral("imgN1(%1)").arg(i))) << i;
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("imgHDCopy")));
    EXPECT_FALSE(form->lblGaide->isVisible());
    // With no state file the picture is 6, the value backPictureIndex gives for anything outside 1
    // to 6.
    EXPECT_EQ(form->picture(), 6);
}

TEST_F(MenuTest, TheEntryUnderThePointerLightsUp) {
    rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
    // Read before any hover, so it is the colour that every unlit entry must show.
    const QColor buttonText = form->palette().color(QPalette::ButtonText);
    // Requires the named cmd label, and only that one, to be blue on a filled background of the
    // given colour. Every other cmd label must have the button text colour and no fill. Labels not
    // named cmd are skipped.
    const auto expectLit = [&](const QString& lit, const QColor& back) {
        for (auto* l : form->findChildren<QLabel*>()) {
            if (!l->objectName().startsWith(QStringLiteral("cmd"))) continue;
            SCOPED_TRACE(l->objectName().toStdString());
            if (l->objectName() == lit) {
                EXPECT_EQ(foreColour(l), QColor(0, 0, 255));
                EXPECT_TRUE(l->autoFillBackground());
                EXPECT_EQ(l->palette().color(QPalette::Window), back);
            } else {
                EXPECT_EQ(foreColour(l), buttonText);
                EXPECT_FALSE(l->autoFillBackground());
            }
        }
        // Whatever is lit, each colour component of the maker's name label stays from 50 to 255.
        const QColor maker = foreColour(form->shpEn);
        for (int component : {maker.red(), maker.green(), maker.blue()}) {
            EXPECT_GE(component, 50);
            EXPECT_LE(component, 255);
        }
    };
    auto* list = form->findChild<QLabel*>(QStringLiteral("cmdXASLIST"));
    moveOver(list);
    // The list entry lights on cyan (128,255,255) and the Esc entry on yellow, so the background
    // depends on the entry.
    expectLit(QStringLiteral("cmdXASLIST"), QColor(128, 255, 255));
    moveOver(form, {5, 5});  // off the entry, onto the form: the light stays
    expectLit(QStringLiteral("cmdXASLIST"), QColor(128, 255, 255));
    moveOver(form->cmdESC);
    expectLit(QStringLiteral("cmdESC"), QColor(255, 255, 0));

    // Unlike an entry's light, the guide text shows only while the pointer is over the title and
    // is hidden once it moves onto the bare form.
    moveOver(form->lblSeiTitle);
    EXPECT_TRUE(form->lblGaide->isVisible());
    moveOver(form, {5, 5});
    EXPECT_FALSE(form->lblGaide->isVisible());
}

TEST_F(MenuTest, AThumbnailBecomesTheWindowsPicture) {
    rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
    // A click on thumbnail index 4 sets both the form's picture and the shared
    // RKAMENU_Main::intBackPic.
    QTest::mouseClick(form->imgN1[4], Qt::LeftButton);
    EXPECT_EQ(form->picture(), 4);
    EXPECT_EQ(rkamenu::RKAMENU_Main::intBackPic, 4);
    const QImage shown = form->grab().toImage();
    // One pixel 3 px from the left edge at mid-height stands for the whole picture. It is compared
    // with backgroundPicture(4) rendered at the form's size.
    EXPECT_EQ(shown.pixelColor(3, shown.height() / 2),
              launcher::backgroundPicture(4, form->size()).pixelColor(3, shown.height() / 2));
}

// fieldNumber reads the leading digits after leading spaces. "012" gives 12 and " 7" gives 7.
// "01x" stops at x and gives 1. A letter, a sign or nothing at the start gives 0.
TEST(MenuPrm, FieldsReadAsTheirLeadingDigits) {
    const struct {
        const char* field;
        int number;
    } cases[] = {{"012", 12}, {"   ", 0}, {"", 0}, {"ab1", 0}, {"01x", 1}, {" 7", 7}, {"-", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(rkamenu::fieldNumber(QString::fromLatin1(c.field)), c.number) << c.field;
    // A NUL before the digit also ends the read, so the result is 0, not 1.
    EXPECT_EQ(rkamenu::fieldNumber(QString(QChar(0)) + QStringLiteral("1")), 0);
    // Only 1 to 6 are kept. 0, 7, 8, 9 and -1 all fall back to 6.
    for (int stored : {0, 7, 8, 9, -1})
        EXPECT_EQ(rkamenu::backPictureIndex(stored), 6) << stored;
    for (int stored = 1; stored <= 6; ++stored)
        EXPECT_EQ(rkamenu::backPictureIndex(stored), stored);
}

// A folder in the file's place reads as a first start and cannot be written;
// the menu still starts and leaves.
TEST_F(MenuTest, AStateFileThatCannotBeReadCountsAsAFirstStart) {
    const QString prm = appData.analysis() + QStringLiteral("RKAMENU.PRM");
    // mkpath makes a folder under the state file's name, so the file can neither be read nor
    // written.
    QDir().mkpath(prm);
    rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
    EXPECT_EQ(form->picture(), 6);
    QStringList handed;
    // setHandOver returns the hand-over it replaces, which is put back after the exit so later
    // tests are not affected.
    const auto previous =
        launch::setHandOver([&handed](const QString& id, launch::AfterStart) { handed << id; });
    rkamenu::SP_Menu_Exit();
    launch::setHandOver(previous);
    // The exit still hands over exactly once, with an empty id.
    EXPECT_EQ(handed, QStringList{QString()});
    // The folder survives the exit, so the failed save removes nothing in its way.
    EXPECT_TRUE(QFileInfo(prm).isDir());
}

// Stands for the desktop's opener: records what it was given and what the
// clicked entry read at that moment.
class OpenerSeam : public launch::RecordingLauncher {
public:
    // Records both captions at the moment of opening, before the recording call, so a test can see
    // the wait text that the clicked entry shows meanwhile.
    bool start(const QString& program, const QStringList& args, const QString& dir) override {
        // When no menu form exists, nothing is recorded.
        if (auto* form = rkamenu::menuForm())
            captions << form->cmdDispManu->text() + "|" + form->cmdDispMihon->text();
        return RecordingLauncher::start(program, args, dir);
    }
    QStringList captions;
};

const QString kWait = QStringLiteral("お待ちください");

TEST_F(MenuTest, TheManualOpensWithTheDesktopsOpener) {
    rkamenu::FRM_RKAMENU1* form = rkamenu::showMenu();
    ui::ScriptedMessages messages;
    OpenerSeam opener;
    // No manual is placed yet, so the not-found message appears and the opener is never reached.
    rkamenu::SP_Manual_Open();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  " 2 ファイルが見つかりません。 \r関連づけされたプログラムが無いためとりだせません")});
    EXPECT_TRUE(opener.calls().isEmpty());
    EXPECT_EQ(form->cmdDispManu->text(), QStringLiteral("操作マニュアルの表示"));

    messages.clear();
    const QString manual = programs.filePath(QStringLiteral("操作マニュアルRFM分析ぺけろ様.pdf"));
    // Only a PDF header is written, because the opener receives the path and never reads the file.
    test::writeBytes(manual, "%PDF-1.4\n");
    QTest::mouseClick(form->cmdDispManu, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_EQ(opener.calls().size(), 1);
    EXPECT_EQ(opener.calls()[0].args, QStringList{manual});
    // While the opener runs, only the manual entry shows the wait text, and its caption is back to
    // normal afterwards.
    EXPECT_EQ(opener.captions, QStringList{kWait + QStringLiteral("|サンプル出力見本")});
    EXPECT_EQ(form->cmdDispManu->text(), QStringLiteral("操作マニュアルの表示"));

    opener.result = false;  // no program takes a PDF
    rkamenu::SP_Manual_Open();
    EXPECT_EQ(
        messages.texts(),
        QStringList{QStringLiteral(
            " 31 このファイルを開くプログラムがありません。 \r関連づけされたプログラムが無いためとりだせません")});
    // The failure message leaves the menu shown.
    EXPECT_TRUE(form->isVisible());
}

// Fixture that clears TEMP, TMP and TMPDIR, places the sample book in the program folder and shows
// the menu. Each test then sets the variables it needs.
class SampleTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
            // Only variables that were set are saved, so TearDown leaves the others unset rather
            // than empty.
            if (qEnvironmentVariableIsSet(name)) saved << std::pair{QByteArray(name), qgetenv(name)};
            qunsetenv(name);
        }
        sample = programs.filePath(QStringLiteral("分析パック見本.xls"));
        test::writeBytes(sample, "sample book");
        form = rkamenu::showMenu();
    }
    // All three are cleared first, because a test may have set one that was unset at the start.
    // Then the saved values are restored.
    void TearDown() override {
        for (const char* name : {"TEMP", "TMP", "TMPDIR"})
            qunsetenv(name);
        for (const auto& [name, value] : saved)
            qputenv(name.constData(), value);
        MenuTest::TearDown();
    }
    // The expected copy in a folder, under the same name as the sample.
    QString copyIn(const QString& folder) const { return folder + QStringLiteral("/分析パック見本.xls"); }

    QList<std::pair<QByteArray, QByteArray>> saved;
    QString sample;
    rkamenu::FRM_RKAMENU1* form = nullptr;
    QTemporaryDir temp;
    ui::ScriptedMessages messages;
    OpenerSeam opener;
};

// Expected whenever the temporary copy cannot be written.
const QString kCopyFailed =
    QStringLiteral(" 75 ファイルを作成できません。 \r一時ファイルの作成ができませんでした");

TEST_F(SampleTest, TheSampleIsCopiedIntoTheTemporaryFolderAndOpened) {
    const QString other = temp.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    // The cases expect TEMP to win when it is set and non-empty, an empty TEMP to fall through to
    // TMP, and TMPDIR to be used when the other two are unset.
    const struct {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        QString folder;
    } cases[] = {
        {"t", "other", nullptr, temp.filePath(QStringLiteral("t"))},
        {"", "other", nullptr, other},
        {nullptr, nullptr, "other", other},
    };
    QDir().mkpath(temp.filePath(QStringLiteral("t")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // nullptr unsets the variable, an empty string sets it empty, and any other value names a
        // folder under temp.
        for (const auto& [name, value] : {std::pair{"TEMP", c.temp}, {"TMP", c.tmp}, {"TMPDIR", c.tmpdir}}) {
            if (!value)
                qunsetenv(name);
            else
                qputenv(name, (*value ? temp.filePath(QString::fromLatin1(value)) : QString()).toLocal8Bit());
        }
        opener.captions.clear();
        // Counted before each case, because the opener keeps its calls across cases.
        const auto before = opener.calls().size();
        rkamenu::SP_Sample_Open();
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(test::readBytes(copyIn(c.folder)), QByteArray("sample book"));
        ASSERT_EQ(opener.calls().size(), before + 1);
        EXPECT_EQ(opener.calls().last().args, QStringList{copyIn(c.folder)});
        EXPECT_EQ(opener.captions, QStringList{QStringLiteral("操作マニュアルの表示|") + kWait});
        EXPECT_EQ(form->cmdDispMihon->text(), QStringLiteral("サンプル出力見本"));
        // Removed so the next case cannot pass on this copy.
        QFile::remove(copyIn(c.folder));
    }
}

// An earlier copy is replaced even when read-only, and a link planted under
// the name is replaced, never written through.
TEST_F(SampleTest, AnEarlierCopyOrAPlantedLinkIsReplaced) {
    qputenv("TEMP", temp.path().toLocal8Bit());
    const QString target = copyIn(temp.path());
    test::writeBytes(target, "old copy");
    // Owner-read-only, so the copy must replace the file rather than write into it.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    rkamenu::SP_Sample_Open();
    EXPECT_EQ(test::readBytes(target), QByteArray("sample book"));

    const QString victim = temp.filePath(QStringLiteral("victim"));
    test::writeBytes(victim, "keep me");
    QFile::remove(target);
    // The target becomes a link to victim. Afterwards victim must be unchanged and target a
    // regular file with the sample's bytes.
    ASSERT_TRUE(QFile::link(victim, target));
    rkamenu::SP_Sample_Open();
    EXPECT_EQ(test::readBytes(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(test::readBytes(target), QByteArray("sample book"));
    EXPECT_TRUE(messages.texts().isEmpty());
    // Hidden entries are counted too, so a leftover dot-file would raise the count above victim
    // and the copy.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
}

TEST_F(SampleTest, ACopyThatCannotBeMadeSaysSoAndOpensNothing) {
    const QString file = temp.filePath(QStringLiteral("a-file"));
    test::writeBytes(file, "x");
    const QString locked = temp.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    // Readable and enterable but not writable by its owner.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Three unusable TEMP values: a missing folder, a regular file and a folder without write
    // permission.
    QStringList folders = {temp.filePath(QStringLiteral("missing")), file};
    if (::geteuid() != 0) folders << locked;  // the superuser writes anywhere
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        qputenv("TEMP", folder.toLocal8Bit());
        messages.clear();
        rkamenu::SP_Sample_Open();
        EXPECT_EQ(messages.texts(), QStringList{kCopyFailed});
        EXPECT_EQ(form->cmdDispMihon->text(), QStringLiteral("サンプル出力見本"));
    }
    // With the sample gone the code changes to 53, not found, but the same temporary-file text
    // follows.
    QFile::remove(sample);
    qputenv("TEMP", temp.path().toLocal8Bit());
    messages.clear();
    rkamenu::SP_Sample_Open();
    EXPECT_EQ(
        messages.texts(),
        QStringList{QStringLiteral(" 53 ファイルが見つかりません。 \r一時ファイルの作成ができませんでした")});
    // No case in this test reaches the opener.
    EXPECT_TRUE(opener.calls().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SampleTest, NoProgramForTheCopyGivesTheOpeningMessage) {
    qputenv("TEMP", temp.path().toLocal8Bit());
    // The spreadsheet program named here does not exist and the opener fails, so the result is the
    // same no-association message the manual gives. The variable is unset at once so later tests
    // do not see it.
    qputenv("KX_SPREADSHEET_PROGRAM", QByteArray("/nonexistent/calc"));
    opener.result = false;
    rkamenu::SP_Sample_Open();
    qunsetenv("KX_SPREADSHEET_PROGRAM");
    EXPECT_EQ(
        messages.texts(),
        QStringList{QStringLiteral(
            " 31 このファイルを開くプログラムがありません。 \r関連づけされたプログラムが無いためとりだせません")});
    EXPECT_EQ(form->cmdDispMihon->text(), QStringLiteral("サンプル出力見本"));
}

TEST_F(MenuTest, TheAboutBox) {
    rkamenu::showMenu();
    test::writeBytes(programs.filePath(QStringLiteral("verdata.dat")),
                     "  Ver 1.0.0  \r\n  first change\r\nsecond\r\n");
    rkamenu::SP_About_Show();
    rkamenu::FRM_RKAMENU2* box = rkamenu::aboutBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ぺけろ様について"));
    EXPECT_EQ(box->size(), QSize(ui::twipsToPixels(5955), ui::twipsToPixels(3195)));
    EXPECT_EQ(box->lblVer->text(), QStringLiteral("Ver 1.0.0"));
    EXPECT_EQ(box->List1->count(), 2);
    EXPECT_EQ(box->List1->item(0)->text(), QStringLiteral("  first change"));
    // The list's top, 3210 twips, is below the small box's 3195-twip height, so the list is seen
    // only once the box is enlarged.
    EXPECT_EQ(box->List1->geometry(), ui::toPixels({0, 3210, 5955, 4545}));
    EXPECT_EQ(box->Label1[2]->text(), QStringLiteral("ケクスシステム"));
    EXPECT_EQ(
        box->Label4->text(),
        QStringLiteral("本ソフトウェアの使用により生じた損害について、作成者は一切の責任を負いません。"));
    EXPECT_FALSE(box->Label3->isVisible());  // no support site set
    EXPECT_FALSE(box->isModal());

    // Clicking cmdSyo hides it, makes the box 8220 twips tall and moves it up by 2000 twips from
    // this position.
    const QPoint small = box->pos();
    QTest::mouseClick(box->cmdSyo, Qt::LeftButton);
    EXPECT_FALSE(box->cmdSyo->isVisible());
    EXPECT_EQ(box->height(), ui::twipsToPixels(8220));
    EXPECT_EQ(box->y(), small.y() - ui::twipsToPixels(2000));

    // Refilled, not made again; the file gone leaves empty texts and no message.
    ui::ScriptedMessages messages;
    // Removing the data file shows that a second SP_About_Show refills the existing box and clears
    // what it read before.
    QFile::remove(programs.filePath(QStringLiteral("verdata.dat")));
    rkamenu::SP_About_Show();
    EXPECT_EQ(rkamenu::aboutBox(), box);
    EXPECT_EQ(box->lblVer->text(), QString());
    EXPECT_EQ(box->List1->count(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());

    QTest::keyClick(box, Qt::Key_Escape);  // presses OK
    // The box is deleted later, so deferred deletions are flushed before aboutBox is checked for
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rkamenu::aboutBox(), nullptr);
    rkamenu::SP_About_Show();
    ASSERT_TRUE(rkamenu::aboutBox());
    EXPECT_TRUE(rkamenu::aboutBox()->cmdSyo->isVisible());
    // A new box starts small again with cmdSyo shown.
    EXPECT_EQ(rkamenu::aboutBox()->height(), ui::twipsToPixels(3195));
}

TEST_F(MenuTest, TheAboutBoxLinksToTheSupportPage) {
    QDir().mkpath(home.home() + QStringLiteral("/.config"));
    // The support address comes from the user's config file under the test home. The label then
    // shows it with a fixed page path appended, underlined.
    test::writeBytes(home.home() + QStringLiteral("/.config/Kxmarn.conf"),
                     "[Support]\nSite=https://kx.example.jp/\n");
    rkamenu::showMenu();
    rkamenu::SP_About_Show();
    rkamenu::FRM_RKAMENU2* box = rkamenu::aboutBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Label3->isVisible());
    EXPECT_EQ(box->Label3->text(), QStringLiteral("https://kx.example.jp/zelkop/support.htm"));
    EXPECT_TRUE(box->Label3->font().underline());
    ui::ScriptedMessages messages;
    launch::RecordingLauncher browser;
    // The failing browser start gives exactly one message, and both the menu and the box stay
    // shown.
    browser.result = false;
    QTest::mouseClick(box->Label3, Qt::LeftButton);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("インターネットエクスプローラが起動できません\r")));
    EXPECT_TRUE(rkamenu::menuForm()->isVisible());
    EXPECT_TRUE(box->isVisible());
}

}  // namespace
