// The check of a box that names the workbook to write: a bare name is
// completed with the documents folder; a wrong one gets its message.
#include "shared/ui/XlsNameCheck.h"

#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kx;

TEST(XlsNameCheck, NamesAResultBookOrSaysWhyNot) {
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(documentsFolder());
    ui::ScriptedMessages msgs;
    QLineEdit box;
    QString r;

    box.setText(QStringLiteral("RESULT.XLS"));
    SP_XlsName_Chk(&box, r);
    EXPECT_EQ(r, "OK");
    EXPECT_EQ(box.text(), documentsFolder() + "/RESULT.XLS");

    box.setText(QStringLiteral("RESULT"));
    SP_XlsName_Chk(&box, r);
    EXPECT_EQ(r, "OK");

    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {"  ", "指定して下さい"},
        {"RESULT.XLSX", "エクセルファイル(XLS)以外は扱えません。"},
        {"a?b.xls", "正しいファイル名ではありません"},
    };
    for (const auto& c : bad) {
        msgs.clear();
        box.setText(QString::fromUtf8(c.text));
        SP_XlsName_Chk(&box, r);
        EXPECT_EQ(r, "NG") << c.text;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.text;
    }
    QStandardPaths::setTestModeEnabled(false);
}
