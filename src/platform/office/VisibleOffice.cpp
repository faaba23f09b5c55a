#include "platform/office/VisibleOffice.h"

#include "platform/io/WholeFile.h"
#include "platform/office/EngineLog.h"
#include "platform/office/LoadChecks.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "platform/office/UnoUtil.h"
#include "platform/ui/FailureReasons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/task/InteractionHandler.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <rtl/ref.hxx>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

namespace kx::office::visible_office {

using namespace uno_util;
using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The time a start takes before its process shows; past it, no office on the
// profile means none is coming.
constexpr int kStartGraceMs = 5000;
constexpr int kExitWaitMs = 5000;

const QByteArray kScriptingPath = "oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"";
const QByteArray kTipsPath =
    "oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\"";

// Macro security "very high" (only signed macros from trusted places would
// run) with no trusted place at all; and no tip dialog in front of the book.
const QByteArray kSecuritySettings =
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
    "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"SecureURL\" "
    "oor:op=\"fuse\"><value/></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n";

QString profilePath(const QString& profileFolder) { return QFileInfo(profileFolder).absoluteFilePath(); }

// The profile's settings with ours in force. What the user set otherwise in
// that office stays; a security setting changed there is put back.
bool enforceSettings(const QString& profileFolder, QString* error) {
    const QString userDir = profileFolder + QStringLiteral("/user");
    if (!QDir().mkpath(userDir)) {
        if (error) *error = QStringLiteral("作業フォルダを作成できません。");
        return false;
    }
    QFile::setPermissions(profileFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = userDir + QStringLiteral("/registrymodifications.xcu");
    QByteArray kept;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray text = existing.readAll();
        const qsizetype end = text.lastIndexOf("</oor:items>");
        if (end >= 0) {
            for (const QByteArray& line : text.left(end).split('\n')) {
                if (line.contains(kScriptingPath) || line.contains(kTipsPath)) continue;
                kept += line + '\n';
            }
        }
    }
    if (kept.trimmed().isEmpty())
        kept =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    while (kept.endsWith("\n\n"))
        kept.chop(1);
    return io::writeWholeFile(path, kept + kSecuritySettings + "</oor:items>\n", error);
}

// Starts the program in a session of its own, not as our child: it goes on
// when we end, and nothing of ours waits for it or ends it. Its outputs go to
// the log file. False when it could not be started.
bool spawnDetached(const QString& program, const QStringList& args, const QString& logPath) {
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = logPath.isEmpty()
                  ? -1
                  : ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (out < 0) out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0) {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec from here on.
        ::setsid();
        const pid_t office = ::fork();
        if (office != 0) ::_exit(office < 0 ? 1 : 0);
        // The profile and the pipe hold the user's data: for the user alone.
        ::umask(077);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::signal(sig, SIG_DFL);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    if (child < 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A bridge to the office on the profile: a start on that profile with a new
// pipe, which a running office is handed and opens, and a new office opens
// when it comes up. No desktop when the office cannot be reached.
OfficeDesktop reach(const QString& profileFolder, QString* error) {
    const QString program = Session::engineProgram();
    if (program.isEmpty()) {
        if (error) *error = QStringLiteral("表計算ソフトが見つかりません。");
        return {};
    }
    const QString pipe = QStringLiteral("kxv") + QUuid::createUuid().toString(QUuid::Id128);
    const QStringList args{QStringLiteral("--nologo"), QStringLiteral("--norestore"),
                           QStringLiteral("--nodefault"), privateProfileArgument(profileFolder),
                           QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)};
    if (!spawnDetached(program, args, engine_log::begin(program, profileFolder))) {
        if (error) *error = QStringLiteral("表計算ソフトを起動できません。");
        return {};
    }
    QElapsedTimer started;
    started.start();
    try {
        OfficeDesktop office;
        office.link = connectToStartingEngine(pipe, privateProfileArgument(profileFolder), [&] {
            return started.elapsed() < kStartGraceMs || runningPid(profileFolder) != 0;
        });
        if (office.link.isConnected()) {
            office.desktop = frame::Desktop::create(office.link.context());
            return office;
        }
    } catch (...) {
        if (error)
            *error = ui::reasons::withReason(QStringLiteral("表計算ソフトに接続できません。"),
                                             currentExceptionText());
        return {};
    }
    if (error) *error = QStringLiteral("表計算ソフトに接続できません。");
    return {};
}

// Ends an office that was started for an opening that failed: asked first,
// then by force.
void endOffice(const Reference<frame::XDesktop2>& desktop, const QString& profileFolder) {
    try {
        if (desktop.is()) desktop->terminate();
    } catch (...) {
        // Gone already, or killed below.
    }
    const QString marker = privateProfileArgument(profileFolder);
    QElapsedTimer t;
    t.start();
    while (!processesWithArgument(marker).isEmpty()) {
        if (t.elapsed() > kExitWaitMs)
            for (const qint64 p : processesWithArgument(marker))
                ::kill(static_cast<pid_t>(p), SIGKILL);
        if (t.elapsed() > 2 * kExitWaitMs) break;
        QThread::msleep(50);
    }
}

QString columnLetters(int col) {
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString cellText(const table::CellRangeAddress& a) {
    const QString first = columnLetters(a.StartColumn) + QString::number(a.StartRow + 1);
    if (a.StartColumn == a.EndColumn && a.StartRow == a.EndRow) return first;
    return first + QLatin1Char(':') + columnLetters(a.EndColumn) + QString::number(a.EndRow + 1);
}

Reference<frame::XModel> openModel(const Reference<frame::XDesktop2>& desktop, const QString& path) {
    const rtl::OUString url = fileUrl(path);
    auto open = desktop->getComponents()->createEnumeration();
    while (open->hasMoreElements()) {
        Reference<frame::XModel> m(open->nextElement(), UNO_QUERY);
        if (m.is() && m->getURL() == url) return m;
    }
    return {};
}

void toFront(const Reference<frame::XController>& controller) {
    const Reference<frame::XFrame> frame = controller->getFrame();
    const Reference<awt::XWindow> window = frame->getContainerWindow();
    window->setVisible(true);
    Reference<awt::XTopWindow> top(window, UNO_QUERY);
    if (top.is()) top->toFront();
    frame->activate();
}

void closeQuietly(const Reference<lang::XComponent>& doc) {
    try {
        Reference<util::XCloseable> c(doc, UNO_QUERY);
        if (c.is())
            c->close(true);
        else if (doc.is())
            doc->dispose();
    } catch (...) {
        // It went with the office.
    }
}

// The book stays with the user in an office that outlives this program: from
// now on it asks its questions (the format of a save, a file changed on disk)
// in the office's own dialogs, not of our handler, which goes with us.
void handBackQuestions(const Reference<uno::XComponentContext>& context,
                       const Reference<frame::XModel>& model,
                       const Reference<frame::XController>& controller) {
    try {
        const Reference<task::XInteractionHandler> own(
            task::InteractionHandler::createWithParent(context, controller->getFrame()->getContainerWindow()),
            UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args = model->getArgs();
        beans::PropertyValue* each = args.getArray();
        bool replaced = false;
        for (sal_Int32 i = 0; i < args.getLength(); ++i) {
            if (each[i].Name == "InteractionHandler") {
                each[i].Value <<= own;
                replaced = true;
            }
        }
        if (replaced) model->attachResource(model->getURL(), args);
    } catch (...) {
        // The book is open all the same; its questions come to us while we last.
    }
}

// Loads the book and hands it over; on failure the book is not left open.
Status loadForUser(const OfficeDesktop& office, const QString& path, const QString& password) {
    const Reference<frame::XDesktop2>& desktop = office.desktop;
    if (const Reference<frame::XModel> already = openModel(desktop, path); already.is()) {
        toFront(already->getCurrentController());
        return Status::success();
    }
    rtl::Reference<RefusingHandler> handler(new RefusingHandler);
    auto refused = [&]() -> std::optional<Status> {
        if (handler->passwordAsked) {
            Status st = Status::failure(QStringLiteral("パスワードが必要です。"));
            st.passwordAsked = true;
            return st;
        }
        if (handler->inUse) return Status::failure(QStringLiteral("ブックは使用中です。"));
        if (handler->notWorkbook) return Status::failure(QStringLiteral("ブックではありません。"));
        return std::nullopt;
    };
    Reference<lang::XComponent> doc;
    try {
        std::vector<beans::PropertyValue> args{
            prop("Hidden", uno::Any(false)), prop("MacroExecutionMode", uno::Any(sal_Int16(0))),
            prop("UpdateDocMode", uno::Any(sal_Int16(0))),
            prop("InteractionHandler", uno::Any(Reference<task::XInteractionHandler>(handler.get())))};
        if (!password.isEmpty()) args.push_back(prop("Password", uno::Any(ou(password))));
        Reference<frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
        doc = loader->loadComponentFromURL(fileUrl(path), A("_blank"), 0, props(args));
        Reference<sheet::XSpreadsheetDocument> sdoc(doc, UNO_QUERY);
        if (!sdoc.is() || !isWorkbookFilter(detectedFilter(doc))) {
            closeQuietly(doc);
            if (auto st = refused()) return *st;
            return Status::failure(sdoc.is() ? QStringLiteral("ブックではありません。")
                                             : QStringLiteral("ブックを開けません。"));
        }
        Reference<frame::XModel> model(doc, UNO_QUERY_THROW);
        const Reference<frame::XController> controller = model->getCurrentController();
        Reference<container::XIndexAccess> sheets(sdoc->getSheets(), UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheet> first(sheets->getByIndex(0), UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheetView>(controller, UNO_QUERY_THROW)->setActiveSheet(first);
        Reference<table::XCellRange> a1(first->getCellRangeByName(A("A1")), UNO_QUERY_THROW);
        Reference<view::XSelectionSupplier>(controller, UNO_QUERY_THROW)->select(uno::Any(a1));
        handBackQuestions(office.link.context(), model, controller);
        toFront(controller);
        return Status::success();
    } catch (...) {
        const QString why = currentExceptionText();
        closeQuietly(doc);
        if (auto st = refused()) return *st;
        return Status::failure(ui::reasons::withReason(QStringLiteral("ブックを開けません。"), why));
    }
}

}  // namespace

qint64 runningPid(const QString& profileFolder) {
    const QList<qint64> onProfile = processesWithArgument(privateProfileArgument(profilePath(profileFolder)));
    for (const EngineProcess& p : engineProcesses())
        if (onProfile.contains(p.pid)) return p.pid;
    return 0;
}

Status openForUser(const QString& profileFolder, const QString& path, const QString& password) {
    const QFileInfo info(path);
    if (!info.isFile()) return Status::failure(QStringLiteral("ファイルが見つかりません。"));
    if (!info.isReadable()) return Status::failure(QStringLiteral("ファイルを読めません。"));
    // The office takes an empty file for an empty book.
    if (info.size() == 0) return Status::failure(QStringLiteral("ブックではありません。"));
    // Nor is a damaged one opened, of which it would show, and save, a part.
    if (readCompoundBook(info.absoluteFilePath()).damaged) return Status::failure(damagedBookReason());
    const QString profile = profilePath(profileFolder);
    const bool wasRunning = runningPid(profile) != 0;
    QString error;
    // Never an office on that profile without our settings in it.
    if (!wasRunning && !enforceSettings(profile, &error)) return Status::failure(error);
    OfficeDesktop office = reach(profile, &error);
    if (!office.desktop.is()) {
        if (!wasRunning) endOffice(office.desktop, profile);
        return Status::failure(error);
    }
    Status st;
    try {
        st = loadForUser(office, info.absoluteFilePath(), password);
    } catch (...) {
        st = Status::failure(
            ui::reasons::withReason(QStringLiteral("ブックを開けません。"), currentExceptionText()));
    }
    // An office that came up for this opening alone does not stay after it failed.
    if (!st && !wasRunning) endOffice(office.desktop, profile);
    // The office stays with the user: our references go, then the bridge,
    // whole, before anything else of ours runs.
    office.desktop.clear();
    office.link.end();
    return st;
}

QList<OpenBook> openBooks(const QString& profileFolder) {
    const QString profile = profilePath(profileFolder);
    if (runningPid(profile) == 0) return {};
    QList<OpenBook> books;
    const OfficeDesktop office = reach(profile, nullptr);
    const Reference<frame::XDesktop2>& desktop = office.desktop;
    if (!desktop.is()) return {};
    try {
        auto open = desktop->getComponents()->createEnumeration();
        while (open->hasMoreElements()) {
            Reference<frame::XModel> model(open->nextElement(), UNO_QUERY);
            Reference<sheet::XSpreadsheetDocument> sdoc(model, UNO_QUERY);
            if (!sdoc.is()) continue;
            OpenBook book;
            book.path = QUrl(qs(model->getURL())).toLocalFile();
            const Reference<frame::XController> controller = model->getCurrentController();
            if (controller.is()) {
                Reference<sheet::XSpreadsheetView> view(controller, UNO_QUERY);
                if (view.is()) {
                    Reference<container::XNamed> sheet(view->getActiveSheet(), UNO_QUERY);
                    if (sheet.is()) book.activeSheet = qs(sheet->getName());
                }
                Reference<view::XSelectionSupplier> selection(controller, UNO_QUERY);
                if (selection.is()) {
                    Reference<sheet::XCellRangeAddressable> cells(selection->getSelection(), UNO_QUERY);
                    if (cells.is()) book.selectedCell = cellText(cells->getRangeAddress());
                }
                Reference<awt::XWindow2> window(controller->getFrame()->getContainerWindow(), UNO_QUERY);
                book.windowVisible = window.is() && window->isVisible();
            }
            books.append(book);
        }
    } catch (...) {
        // An office that went while it was asked lists what it had shown.
    }
    return books;
}

}  // namespace kx::office::visible_office
