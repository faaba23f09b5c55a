// The clickable label: a click is a press and a release on it; with mouse
// tracking on it also reports the pointer's moves.

#include "shared/ui/ClickableLabel.h"

#include <gtest/gtest.h>
#include <QTest>

using namespace kx;

TEST(ClickableLabel, ReportsClicksAndTrackedMoves) {
    QWidget form;
    form.resize(200, 100);
    auto* label = new ui::ClickableLabel(&form);
    label->setGeometry(10, 10, 100, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int clicks = 0;
    QList<QPoint> moves;
    QObject::connect(label, &ui::ClickableLabel::clicked, [&] { ++clicks; });
    QObject::connect(label, &ui::ClickableLabel::moved, [&](const QPoint& p) { moves << p; });

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    // Pressed on the label, let go beside it: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(clicks, 1);

    QTest::mouseMove(label, QPoint(20, 20));
    EXPECT_TRUE(moves.isEmpty());
    label->setMouseTracking(true);
    QTest::mouseMove(label, QPoint(30, 20));
    EXPECT_EQ(moves, QList<QPoint>{QPoint(30, 20)});
}
