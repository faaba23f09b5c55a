/*
 * Tests the template picker form FRM_TEMPLATE as opened by SP_TemPlate_Syori. That call blocks
 * while the form is open and returns the chosen path, name and status through its out-parameters.
 * runPicker queues the test's actions on a zero-delay timer, so they run inside the form's event
 * loop once it shows. The fixture creates two templates in a temporary analysis folder. It clears
 * the text boxes and narrowing option of the single form instance, because that form keeps its
 * state from one use to the next.
 */
#include "analysis/params/TemplatePicker.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kx;

namespace {

void makeTemplate(const QString& path, const QDateTime& when) {
    test::writeBytes(path, "x");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Reads the item texts of List1 in display order.
QStringList listLines(const FRM_TEMPLATE& form) {
    QStringList out;
    for (int i = 0; i < form.List1->count(); ++i)
        out << form.List1->item(i)->text();
    return out;
}

struct Picked {
    // Starts as "unchanged", so a test can tell that a cancelled pick wrote nothing.
    QString path = "unchanged";
    QString name = "unchanged";
    QString status;
};

// Opens the picker and, once it shows, lets the test act on it.
Picked runPicker(const QString& mode, const QString& kind, std::function<void(FRM_TEMPLATE&)> act) {
    Picked p;
    QTimer::singleShot(0, [act] {
        FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
        EXPECT_TRUE(form.isVisible());
        act(form);
        // A test that forgot to end the picker must not hang.
        if (form.isVisible()) {
            ADD_FAILURE() << "picker still open";
            form.reject();
        }
    });
    SP_TemPlate_Syori(mode, kind, p.path, p.name, p.status);
    return p;
}

class TemplatePicker : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(appData.analysis());
        // "b" is newer than "a", so the list shows b first.
        makeTemplate(appData.analysis() + "b.T01", QDateTime(QDate(2010, 5, 3), QTime(9, 0)));
        makeTemplate(appData.analysis() + "a.T01", QDateTime(QDate(2010, 5, 1), QTime(10, 0)));
        FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
        form.txtSyosiki->clear();
        form.txtGrepMoji->clear();
        form.txtGrepMoji2->clear();
        form.optNasi->setChecked(true);
    }
    test::TempAppData appData;
    ui::ScriptedMessages messages;
};

}  // namespace

TEST_F(TemplatePicker, LoadsTheClickedTemplate) {
    const Picked p = runPicker("RED", "T01", [this](FRM_TEMPLATE& form) {
        // The title shows the folder in use and the kind's file pattern. In "RED" use, F8 (save)
        // is disabled.
        EXPECT_EQ(form.windowTitle(), "テンプレート (使用フォルダ:" + appData.analysis() + ")   *.T01");
        EXPECT_EQ(listLines(form),
                  (QStringList{"0001 | 2010/05/03 09:00:00 |  b", "0002 | 2010/05/01 10:00:00 |  a"}));
        EXPECT_FALSE(form.cmdF8->isEnabled());
        // F1 sorts by name in reverse, which for "b" and "a" gives the same order.
        QTest::keyClick(&form, Qt::Key_F1);
        EXPECT_EQ(listLines(form),
                  (QStringList{"0001 | 2010/05/03 09:00:00 |  b", "0002 | 2010/05/01 10:00:00 |  a"}));
        form.txtGrepMoji->setText("a");
        form.cmdGrepOn->click();
        ASSERT_EQ(listLines(form), QStringList{"0001 | 2010/05/01 10:00:00 |  a"});
        form.List1->setCurrentRow(0);
        // Clicking a line fills the name box, and F6 then asks before loading; the returned path
        // is folder + name + ".T01".
        emit form.List1->itemClicked(form.List1->item(0));
        EXPECT_EQ(form.txtSyosiki->text(), "a");
        messages.answer(ui::Answer::Ok);
        QTest::keyClick(&form, Qt::Key_F6);
    });
    EXPECT_EQ(messages.texts(), QStringList{"テンプレートから読み込みます。よろしいですか？"});
    EXPECT_EQ(p.status, "RE");
    EXPECT_EQ(p.name, "a");
    EXPECT_EQ(p.path, appData.analysis() + "a.T01");
}

TEST_F(TemplatePicker, SortsByNameWithF1) {
    makeTemplate(appData.analysis() + "c.T01", QDateTime(QDate(2010, 4, 1), QTime(8, 0)));
    runPicker("", "T01", [](FRM_TEMPLATE& form) {
        QTest::keyClick(&form, Qt::Key_F1);
        EXPECT_EQ(listLines(form),
                  (QStringList{"0001 | 2010/04/01 08:00:00 |  c", "0002 | 2010/05/03 09:00:00 |  b",
                               "0003 | 2010/05/01 10:00:00 |  a"}));
        QTest::keyClick(&form, Qt::Key_F2);
        EXPECT_EQ(TemplateList::nameOfLine(listLines(form)[0]), "b");
        form.reject();
    });
}

TEST_F(TemplatePicker, EscapeAndTheFrameCancel) {
    const std::vector<std::function<void(FRM_TEMPLATE&)>> ways = {
        [](FRM_TEMPLATE& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](FRM_TEMPLATE& form) { form.close(); },
        [](FRM_TEMPLATE& form) { form.cmdESC->click(); },
    };
    // Each way of cancelling follows a pick that succeeded, to show that the status returns to
    // "NG" and the outputs stay untouched.
    for (const auto& way : ways) {
        // Even after an earlier use chose a template.
        messages.answer(ui::Answer::Ok);
        runPicker("RED", "T01", [](FRM_TEMPLATE& form) {
            form.txtSyosiki->setText("b");
            form.cmdF6->click();
        });
        const Picked p = runPicker("RED", "T01", way);
        EXPECT_EQ(p.status, "NG");
        EXPECT_EQ(p.path, "unchanged");
        EXPECT_EQ(p.name, "unchanged");
    }
}

TEST_F(TemplatePicker, SavesUnderASafeNameOnly) {
    const Picked p = runPicker("WRT", "T01", [this](FRM_TEMPLATE& form) {
        // In "WRT" use, F6 is disabled, so pressing it shows no message and leaves the form open.
        EXPECT_FALSE(form.cmdF6->isEnabled());
        // F6 is off in this use: a double click only fills the name box.
        emit form.List1->itemDoubleClicked(form.List1->item(1));
        EXPECT_EQ(form.txtSyosiki->text(), "a");
        QTest::keyClick(&form, Qt::Key_F6);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(messages.shown().isEmpty());

        form.txtSyosiki->setText("../x");
        // An unsafe name is refused with a message before any confirmation, and the form stays
        // open.
        QTest::keyClick(&form, Qt::Key_F8);
        EXPECT_EQ(messages.texts(), QStringList{"テンプレート名に使えない文字が含まれています"});
        EXPECT_TRUE(form.isVisible());

        form.txtSyosiki->setText("新規");
        messages.answer(ui::Answer::Ok);
        QTest::keyClick(&form, Qt::Key_F8);
    });
    EXPECT_EQ(p.status, "WR");
    EXPECT_EQ(p.path, appData.analysis() + "新規.T01");
    // The name box keeps its text for the next use in this run.
    runPicker("WRT", "T01", [](FRM_TEMPLATE& form) {
        EXPECT_EQ(form.txtSyosiki->text(), "新規");
        form.reject();
    });
}

// With mode "", F4 deletes the named file after confirmation. The form stays open, and the
// remaining line keeps its old number 0002.
TEST_F(TemplatePicker, DeletesAfterAsking) {
    runPicker("", "T01", [this](FRM_TEMPLATE& form) {
        form.txtSyosiki->setText("b");
        messages.answer(ui::Answer::Ok);
        QTest::keyClick(&form, Qt::Key_F4);
        EXPECT_EQ(listLines(form), QStringList{"0002 | 2010/05/01 10:00:00 |  a"});
        EXPECT_TRUE(form.isVisible());
        form.reject();
    });
    EXPECT_EQ(messages.texts(), QStringList{"テンプレートから削除します。よろしいですか？"});
    EXPECT_FALSE(QFile::exists(appData.analysis() + "b.T01"));
    EXPECT_TRUE(QFile::exists(appData.analysis() + "a.T01"));
}
