#pragma once
// The program's one private spreadsheet engine: a LibreOffice Calc started on
// first use with its own profile folder and a randomly named pipe, driven over
// UNO, and ended on every exit path (destructor and the program's clean-ups).

#include "platform/office/Types.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kx::office {

class Workbook;
struct SessionState;

class Session {
public:
    // The process-wide session; it starts the engine only when first used.
    static Session& instance();

    // Before the first start: a visible engine (for a book left open to the
    // user) instead of the default hidden one.
    void setVisible(bool visible);

    // Starts the engine process and returns at once, so that the engine comes
    // up while the program does other work; start() connects to it later. The
    // engine is ended with the program from here on, connected or not.
    Status launch();
    // Launched (connected or not) and not ended since.
    bool isLaunched() const;
    // Connects to the engine, launching it first unless it was; false with a
    // reason when it cannot.
    Status start();
    bool isRunning() const;
    // Ends the engine (orderly, then by force), also one launched and never
    // connected. Safe to call at any time.
    void shutdown();
    // The process id of the engine's soffice.bin, or 0.
    qint64 enginePid() const;
    // The process id the engine had when it last started (kept after it ended).
    qint64 lastEnginePid() const;
    // Milliseconds from the last launch until the engine answered.
    qint64 lastStartMs() const;

    // A new empty book with one sheet.
    std::unique_ptr<Workbook> newWorkbook(Status* status = nullptr);
    // Starts reading a book's file on a thread of its own, as open() reads
    // it, so that its opening (once the engine is up, say) finds it read. The
    // opening takes that reading only while the file is still as it was read;
    // otherwise it reads the file again. One book at a time: a second call
    // replaces the first, and the session's end lets it go.
    void readAhead(const QString& path);
    // Opens a book hidden, with macros never run, links not updated and no
    // prompt. A missing file or a file that is not a workbook fails. A book
    // that asks for a password opens only with the right one; otherwise the
    // failure has passwordAsked set. Editable opens of a file without write
    // permission, and editable loads that come back read-only (the file is
    // open elsewhere), fail too. Without a filter name the engine recognises
    // the format by the content, and only workbook formats are accepted;
    // with filter options too, the filter given is the one meant (the text
    // import, say).
    std::unique_ptr<Workbook> open(const QString& path, OpenMode mode, Status* status = nullptr,
                                   const QString& filter = QString(), const QString& password = QString(),
                                   const QString& filterOptions = QString());

    // The queues of the print system; empty when there is none or it does
    // not answer. The engine's own "Generic Printer" is never one of them.
    static QStringList printers();
    // The print system's default destination, else its only queue; empty
    // when there is neither.
    static QString defaultPrinter();

    // The engine program of the installation the suite was built against (or
    // the one KX_ENGINE_PROGRAM names), or empty when it is not installed.
    static QString engineProgram();
    // The log file of the last launch, where the engine's outputs go; empty
    // when no log could be made.
    QString logPath() const;
    // A value of the engine's settings ("false", "7.4"), read from the running
    // engine; empty when it is not running or has no such value.
    QString engineSetting(const QString& nodePath, const QString& name);

    SessionState& state();

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    Session();
    Status connectEngine();
    std::unique_ptr<SessionState> d_;
};

}  // namespace kx::office
