/*
 * Tests window placement: the left edge wideScreenLeft picks on a display wide enough for two
 * screens, centring on the primary screen, SP_Form_WideScreen leaving a form alone when it does
 * not apply, and SP_Form_TopMost. Placement reads the SysCm globals, so the test that sets them
 * resets them before and after.
 */
#include "shared/startup/SysCm.h"
#include "shared/ui/WindowPlacement.h"
#include "support/StartupTestSupport.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace kx;

// A display wider than 1280 pixels counts as two screens, and the form is centred in the right
// half for MIGI and in the left half for HIDA. A 600-pixel form on 3840 pixels therefore sits at
// 1920 + (1920 - 600) / 2 = 2580 or at (1920 - 600) / 2 = 660. Any other side, even lower-case
// migi, gives no placement.
TEST(WindowPlacement, WideScreenLeftForEachDisplayAndSide) {
    struct Case {
        int display, form;
        const char* side;
        std::optional<int> left;
    };
    const Case cases[] = {
        {1280, 600, "MIGI", std::nullopt},  // 19200 twips: one screen
        {1281, 601, "MIGI", 660},           // 19215 twips: two screens
        {3840, 600, "MIGI", 2580},          // 57600 twips, 9000-twip form: 38700 twips
        {3840, 600, "HIDA", 660},           // 9900 twips
        {3840, 600, "", std::nullopt},     {3840, 600, "migi", std::nullopt},
        {3840, 2400, "HIDA", -240},  // a form wider than the half overhangs as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display) + " " + c.side);
        EXPECT_EQ(wideScreenLeft(c.display, c.form, QString::fromLatin1(c.side)), c.left);
    }
}

TEST(WindowPlacement, NarrowDisplayAndToolsLeaveTheFormWhereItIs) {
    test::resetSysCm();
    QWidget form;
    form.resize(300, 200);
    // The frame, not just the client area, is centred within the available area, to a pixel.
    centerOnScreen(&form);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(form.frameGeometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), area.center().y(), 1);

    const QPoint centred = form.pos();
    SysCm::strScreenSide = QStringLiteral("MIGI");
    SP_Form_WideScreen(&form);  // the offscreen display is one screen wide
    EXPECT_EQ(form.pos(), centred);
    // A tools program is not moved either.
    SysCm::family = ProgramFamily::Tools;
    SP_Form_WideScreen(&form);
    EXPECT_EQ(form.pos(), centred);
    test::resetSysCm();
}

TEST(WindowPlacement, TopMostKeepsPlaceAndSizeAndShowsTheWindow) {
    QWidget form;
    form.setGeometry(40, 50, 320, 240);
    form.show();
    // Changing window flags hides a shown widget in Qt, so the test checks that the window is
    // shown again with the same geometry.
    SP_Form_TopMost(&form);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(40, 50, 320, 240));
}
