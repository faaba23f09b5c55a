// Keys, text and clicks played into the active window, in-process and from
// the KX_KEY_SCRIPT file.

#include "support/Fixtures.h"

#include "shared/controls/ImText.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace kx;

namespace {

// The members are set up before the constructor body runs; at 6000 by 3000 twips the form is 400
// by 200 px. The tab order is box, then cmdFirst, then cmdThird, because cmdF9 takes no focus.
struct SmallForm {
    SmallForm() {
        ui::setFormSize(&form, 6000, 3000);
        box = ui::textBox(&form, "txtName", {120, 120, 3000, 360});
        first = ui::button(&form, "cmdFirst", QStringLiteral("一"), {120, 600, 1500, 420});
        third = ui::button(&form, "cmdThird", QStringLiteral("三"), {1800, 600, 1500, 420});
        f9 = ui::button(&form, "cmdF9", QStringLiteral("F9:参照"), {120, 1200, 1500, 420});
        f9->setFocusPolicy(Qt::NoFocus);  // reached only by its key or the mouse
        keys = ui::FunctionKeys::install(&form);
        for (QPushButton* b : {first, third, f9})
            QObject::connect(b, &QPushButton::clicked, [this, b] { pressed << b->objectName(); });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // The focus starts in the box, so the script's Tab keys count from there.
        box->setFocus();
    }
    QWidget form;
    controls::ImText* box;
    QPushButton* first;
    QPushButton* third;
    QPushButton* f9;
    ui::FunctionKeys* keys;
    QStringList pressed;
};

// Quoted text is typed into the focused box, @name clicks a button by its object name, and a bound
// F-key presses its button. An unknown name, an unknown key word or an unclosed quote makes
// playKeys return false and play nothing, so even a Tab before the bad word has no effect.
TEST(KeyScript, PlaysKeysTextAndClicksIntoTheActiveWindow) {
    const struct {
        const char* line;
        const char* pressed;  // the buttons pressed, joined by ","
        const char* text;     // what the box holds
        bool played;
    } cases[] = {
        {"Tab*2 Space", "cmdThird", "", true}, {"\"日本語ＡＢ\"", "", "日本語ＡＢ", true},
        {"@cmdF9", "cmdF9", "", true},         {"F9", "cmdF9", "", true},
        {"Tab Backtab \"x\"", "", "x", true},  {"@cmdNone Space", "", "", false},
        {"Tab Hop Space", "", "", false},      {"\"open", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh form for each case, so no focus, text or press carries over between cases.
        SmallForm f;
        f.keys->bind(Qt::Key_F9, f.f9);
        EXPECT_EQ(ui::playKeys(QString::fromUtf8(c.line)), c.played);
        EXPECT_EQ(f.pressed.join(u','), QString::fromLatin1(c.pressed));
        EXPECT_EQ(f.box->text(), QString::fromUtf8(c.text));
    }
}

// Each line of the script file starts with a program name. The test expects each start for DEMO to
// take the first DEMO line and remove it from the file, while lines for other names are left
// alone. Once no DEMO line is left, a start types nothing.
TEST(KeyScript, EachStartOfAProgramTakesItsNextLineFromTheFile) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("keys.txt"));
    test::writeBytes(script, "OTHER: \"z\"\nDEMO: \"a\" Tab\nDEMO: \"b\"\n");
    // The KX_KEY_SCRIPT environment variable names the script file.
    qputenv("KX_KEY_SCRIPT", QFile::encodeName(script));
    // The keys are played through the event loop, so this helper polls for up to 5 s until the box
    // holds the expected text.
    const auto played = [](SmallForm& f, const QString& expected) {
        QDeadlineTimer deadline(5000);
        while (f.box->text() != expected && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return f.box->text();
    };
    {
        SmallForm f;
        ui::startKeyScript(QStringLiteral("DEMO"));
        EXPECT_EQ(played(f, QStringLiteral("a")), QStringLiteral("a"));
    }
    EXPECT_EQ(test::readBytes(script), QByteArray("OTHER: \"z\"\nDEMO: \"b\"\n"));
    {
        SmallForm f;
        ui::startKeyScript(QStringLiteral("DEMO"));
        EXPECT_EQ(played(f, QStringLiteral("b")), QStringLiteral("b"));
    }
    {
        SmallForm f;
        ui::startKeyScript(QStringLiteral("DEMO"));
        // With no DEMO line left, a few event-loop turns must leave the box empty.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(f.box->text(), QString());
    }
    EXPECT_EQ(test::readBytes(script), QByteArray("OTHER: \"z\"\n"));
    // The variable is cleared so that later tests see no script.
    qunsetenv("KX_KEY_SCRIPT");
}

}  // namespace
