// The visible office a book is opened in for the user: its profile, the
// book's state when it is handed over, one office for every opening, and no
// office left for an opening that failed. Runs on a virtual display.

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/VisibleOffice.h"
#include "platform/office/Workbook.h"
#include "support/Fixtures.h"
#include "support/MacroBook.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace kx;
namespace vo = kx::office::visible_office;

namespace {

// The threads of this process that carry a connection to an office: a
// connection's reader and writer name themselves so.
int connectionThreads() {
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray name = test::readBytes(tasks.filePath(task) + QStringLiteral("/comm")).trimmed();
        if (name == "binaryurpReader" || name == "binaryurpWriter") ++n;
    }
    return n;
}

class VisibleOffice : public ::testing::Test {
protected:
    QString at(const char* name) const { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); }
    QTemporaryDir dir;
    const QString profile = dir.path() + QStringLiteral("/profile");
    test::VisibleOfficeEnd end{profile};
};

TEST_F(VisibleOffice, OpensBooksForTheUserInOneOfficeThatStaysWithTheUser) {
    // A profile where the user lowered the macro security and trusted a folder.
    QDir().mkpath(profile + QStringLiteral("/user"));
    test::writeBytes(profile + QStringLiteral("/user/registrymodifications.xcu"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                     "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                     "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
                     "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                     "oor:name=\"SecureURL\" oor:op=\"fuse\"><value><it>file:///</it></value></prop></item>\n"
                     "<item oor:path=\"/org.openoffice.Office.Common/Save/Document\"><prop "
                     "oor:name=\"AutoSave\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
                     "</oor:items>\n");
    const QString book = at("first.fods"), other = at("other.fods"), marker = at("marker");
    test::writeMacroBook(book, marker);
    test::writeMacroBook(other, marker);
    test::writeBytes(at("text.xls"), "just text\n");

    const office::Status st = vo::openForUser(profile, book);
    ASSERT_TRUE(st.ok) << st.error.toStdString();
    const qint64 pid = vo::runningPid(profile);
    EXPECT_NE(pid, 0);
    // Our settings are back in force; the user's other settings stay.
    const QByteArray settings = test::readBytes(profile + QStringLiteral("/user/registrymodifications.xcu"));
    EXPECT_TRUE(settings.contains("oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value>"));
    // (The office writes settings of its own to the file once it runs, zeros
    // among them: only the user's lowered level must be gone.)
    EXPECT_FALSE(settings.contains("oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>0</value>"));
    EXPECT_FALSE(settings.contains("file:///</it>"));
    EXPECT_TRUE(settings.contains("AutoSave"));

    QList<vo::OpenBook> books = vo::openBooks(profile);
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0].path, book);
    EXPECT_EQ(books[0].activeSheet, QStringLiteral("First"));
    EXPECT_EQ(books[0].selectedCell, QStringLiteral("A1"));
    EXPECT_TRUE(books[0].windowVisible);
    EXPECT_TRUE(QFile::exists(at(".~lock.first.fods#")));
    // The office counts as the user's for every other program.
    EXPECT_TRUE(office::userOfficeRunning());

    // Later openings go to the same office; a book open already stays as it is.
    ASSERT_TRUE(vo::openForUser(profile, other).ok);
    ASSERT_TRUE(vo::openForUser(profile, book).ok);
    EXPECT_EQ(vo::runningPid(profile), pid);
    books = vo::openBooks(profile);
    ASSERT_EQ(books.size(), 2);

    // A file that is not a workbook fails, and the running office stays.
    const office::Status text = vo::openForUser(profile, at("text.xls"));
    EXPECT_FALSE(text.ok);
    EXPECT_EQ(text.error, QStringLiteral("ブックではありません。"));
    EXPECT_EQ(vo::runningPid(profile), pid);
    EXPECT_EQ(vo::openBooks(profile).size(), 2);
    EXPECT_FALSE(QFile::exists(marker));
}

// The office keeps the books, and with them what the opening handed it (the
// handler its questions went to while the book loaded). None of the
// connection stays: left open, it would be torn down by its own thread once
// the office ends, beside whatever this program does then or at its exit.
TEST_F(VisibleOffice, NoConnectionToTheOfficeOutlivesACall) {
    const QString book = at("first.fods"), other = at("other.fods"), locked = at("locked.xls");
    test::writeMacroBook(book, at("marker"));
    test::writeMacroBook(other, at("marker"));
    test::writeBytes(at("text.xls"), "just text\n");
    {
        // What is counted: a session's engine, connected while it runs.
        office::Session& session = office::Session::instance();
        office::Status st;
        auto made = session.newWorkbook(&st);
        ASSERT_TRUE(made) << st.error.toStdString();
        EXPECT_EQ(connectionThreads(), 2);
        ASSERT_TRUE(made->saveAs(locked, office::SaveFormat::Xls, QStringLiteral("secret")).ok);
        made->close();
        session.shutdown();
        EXPECT_EQ(connectionThreads(), 0);
    }
    const struct {
        const char* what;
        std::function<bool()> call;
    } calls[] = {
        // The office this opening started ends under the connection.
        {"an opening refused for its password",
         [&] { return vo::openForUser(profile, locked, QStringLiteral("nein")).passwordAsked; }},
        {"the opening that starts the office", [&] { return vo::openForUser(profile, book).ok; }},
        {"an opening in the running office", [&] { return vo::openForUser(profile, other).ok; }},
        {"a book open already", [&] { return vo::openForUser(profile, book).ok; }},
        {"a failed opening", [&] { return !vo::openForUser(profile, at("text.xls")).ok; }},
        {"the list of open books", [&] { return vo::openBooks(profile).size() == 2; }},
    };
    for (const auto& c : calls) {
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(connectionThreads(), 0) << c.what;
    }
    ASSERT_NE(vo::runningPid(profile), 0);
}

TEST_F(VisibleOffice, AnOpeningThatFailsLeavesNoOffice) {
    test::writeBytes(at("text.xls"), "just text\n");
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"missing.xls", QStringLiteral("ファイルが見つかりません。")},
        {"text.xls", QStringLiteral("ブックではありません。")},
    };
    for (const auto& c : cases) {
        const office::Status st = vo::openForUser(profile, at(c.file));
        EXPECT_FALSE(st.ok) << c.file;
        EXPECT_EQ(st.error, c.reason) << c.file;
        EXPECT_FALSE(st.passwordAsked);
        EXPECT_EQ(vo::runningPid(profile), 0) << c.file;
        EXPECT_TRUE(office::processesWithArgument(office::privateProfileArgument(profile)).isEmpty());
    }
    EXPECT_TRUE(vo::openBooks(profile).isEmpty());
}

}  // namespace
