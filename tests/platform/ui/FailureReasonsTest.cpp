#include "platform/ui/FailureReasons.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Real failures of the operating system, as Qt's file class reports them.
TEST(FailureReasons, CommonFileErrorsAreInOurWordsAndOthersStandOnTheirOwnLine) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path;
        QIODevice::OpenMode mode;
        QByteArray write;  // written after opening, when not empty
        QString message;
    } cases[] = {
        {"not found",
         dir.filePath("missing.txt"),
         QIODevice::ReadOnly,
         {},
         "保存できません。ファイルが見つかりません。"},
        {"no folder",
         dir.filePath("no/such.txt"),
         QIODevice::WriteOnly,
         {},
         "保存できません。ファイルが見つかりません。"},
        // A read-only attribute file refuses writing even to the superuser.
        {"no permission",
         "/sys/devices/system/cpu/online",
         QIODevice::WriteOnly,
         {},
         "保存できません。アクセスする権限がありません。"},
        {"disk full", "/dev/full", QIODevice::WriteOnly | QIODevice::Unbuffered, "x",
         "保存できません。ディスクの空き容量が足りません。"},
        // A running program's file cannot be written.
        {"in use",
         QCoreApplication::applicationFilePath(),
         QIODevice::ReadWrite,
         {},
         "保存できません。ファイルが他のプログラムで使用中です。"},
        {"other", dir.path(), QIODevice::WriteOnly, {}, "保存できません。\rIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(c.path);
        const bool opened = f.open(c.mode);
        if (opened) {
            ASSERT_FALSE(c.write.isEmpty());
            EXPECT_EQ(f.write(c.write), -1);
        }
        const QString reason = ui::reasons::ofQtFileError(f.errorString());
        EXPECT_EQ(ui::reasons::withReason(QStringLiteral("保存できません。"), reason).toStdString(),
                  c.message.toStdString());
    }
}

}  // namespace
