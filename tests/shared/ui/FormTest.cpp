/*
 * Checks that each form builder names its control, makes it a child of the form and converts its
 * twips rectangle to pixels at 15 twips per pixel. A table gives each builder a name, a twips
 * rectangle, the expected pixels, the exact class and a lambda that calls the builder. One loop
 * runs every row through the same checks, and the rows build one after another into the same form.
 */
#include "shared/controls/ImDate.h"
#include "shared/controls/ImText.h"
#include "shared/ui/Form.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace kx;

// Every builder names the control, makes it a child of the form and places it
// at its twips rectangle, rounded to the nearest pixel (15 twips a pixel).
TEST(Form, BuildersNameAndPlaceTheirControls) {
    QWidget form;
    // 9000/15 = 600 and 4500/15 = 300.
    ui::setFormSize(&form, 9000, 4500);
    EXPECT_EQ(form.size(), QSize(600, 300));

    using Make = std::function<QWidget*(QWidget*, const char*, const ui::TwipsRect&)>;
    struct Row {
        const char* name;
        ui::TwipsRect twips;
        QRect pixels;
        const char* className;
        Make make;
    };
    // Each coordinate rounds on its own: txtGaiFnam_1's 7, 22, 23 and 8 twips are 0.47, 1.47, 1.53
    // and 0.53 px, giving 0, 1, 2 and 1; chkOut_1's 488 twips are 32.53 px, giving 33.
    const Row rows[] = {
        {"lblTitle",
         {120, 120, 8760, 420},
         {8, 8, 584, 28},
         "QLabel",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::label(p, n, QStringLiteral("題"), r);
         }},
        {"lblBand",
         {0, 0, 9000, 330},
         {0, 0, 600, 22},
         "QLabel",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::band(p, n, QString(), r, Qt::blue);
         }},
        {"cmdF12",
         {3180, 3060, 2655, 375},
         {212, 204, 177, 25},
         "QPushButton",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::button(p, n, QStringLiteral("実行"), r);
         }},
        {"txtGaiFnam_1",
         {7, 22, 23, 8},
         {0, 1, 2, 1},
         "kx::controls::ImText",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) { return ui::textBox(p, n, r); }},
        {"txtKijyunB",
         {1500, 600, 2400, 330},
         {100, 40, 160, 22},
         "kx::controls::ImDate",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) { return ui::dateBox(p, n, r); }},
        {"optTyudan",
         {480, 1740, 4875, 315},
         {32, 116, 325, 21},
         "QRadioButton",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::option(p, n, QStringLiteral("中断"), r);
         }},
        {"chkOut_1",
         {488, 1748, 4883, 323},
         {33, 117, 326, 22},
         "QCheckBox",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::checkBox(p, n, QStringLiteral("出力"), r);
         }},
        {"fraExcel",
         {0, 0, 8955, 1680},
         {0, 0, 597, 112},
         "QGroupBox",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) {
             return ui::frame(p, n, QStringLiteral("枠"), r);
         }},
        {"lstPrnSel",
         {0, 0, 6855, 2700},
         {0, 0, 457, 180},
         "QListWidget",
         [](QWidget* p, const char* n, const ui::TwipsRect& r) { return ui::list(p, n, r); }},
    };
    for (const Row& row : rows) {
        QWidget* w = row.make(&form, row.name, row.twips);
        ASSERT_TRUE(w) << row.name;
        // findChild by object name must return this very widget, which shows the builder set the
        // name.
        EXPECT_EQ(form.findChild<QWidget*>(QLatin1String(row.name)), w) << row.name;
        EXPECT_EQ(w->parentWidget(), &form) << row.name;
        // Compares the exact class name, so a subclass of the expected class would fail.
        EXPECT_STREQ(w->metaObject()->className(), row.className) << row.name;
        EXPECT_EQ(w->geometry(), row.pixels) << row.name;
    }
    // The button builder is expected to turn off autoDefault, and the band builder to fill its
    // background so that its color is painted.
    EXPECT_FALSE(form.findChild<QPushButton*>("cmdF12")->autoDefault());
    EXPECT_TRUE(form.findChild<QLabel*>("lblBand")->autoFillBackground());
}

// A label without a width is sized to its caption at its corner.
TEST(Form, LabelWithoutWidthFitsItsCaption) {
    // A width and height of 0 mean the label takes its size hint; its corner is still converted:
    // 300/15 = 20 and 180/15 = 12.
    QWidget form;
    QLabel* l = ui::label(&form, "Label1", QStringLiteral("Excelが起動しています。"), {300, 180, 0, 0});
    EXPECT_EQ(l->pos(), QPoint(20, 12));
    EXPECT_EQ(l->size(), l->sizeHint());
}
