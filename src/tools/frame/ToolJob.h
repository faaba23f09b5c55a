#pragma once
// The run of a tool's job over many books: the office guard, the progress
// window, our own hidden session, and a loop that shows the count and can be
// stopped by "中断". Whatever way the job leaves, the progress window goes and
// the session ends with the job, so no engine outlives it.
#include <QString>
#include <QStringList>
#include <functional>

namespace kx::tools {

class ToolJob {
public:
    ToolJob() = default;
    ~ToolJob();
    ToolJob(const ToolJob&) = delete;
    ToolJob& operator=(const ToolJob&) = delete;

    // The guard (unless the job's engine is to run beside the user's office),
    // the progress window "準備中" and the session, then the phase. False when
    // there is no job: the user stopped, no office could be used, or the
    // session did not start (its reason has been shown).
    enum class Guard { UserOffice, None };
    bool begin(const QString& phase, Guard guard = Guard::UserOffice);
    // Before the loop: the counter and the bar shown. A stop confirmed since
    // begin() stays requested.
    void beginLoop();
    // Item i of n counted and shown; false when "中断" has been pressed.
    bool next(int i, int n);
    // The loop over the books from the one at `first` on, each counted among
    // all of them and shown before its work, until the last, "中断" or a work
    // that called stopLoop(). The work of a book gives what of it failed (the
    // book's path, or its parts); all of them, in order, are returned.
    using BookWork = std::function<QStringList(const QString& path)>;
    QStringList forEachBook(const QStringList& books, const BookWork& work, int first = 0);
    // From a book's work: no book after this one.
    void stopLoop() { stopped_ = true; }
    // The message naming what failed, after its lead line; none when nothing did.
    static void showFailed(const QString& lead, const QStringList& failed);
    // The progress window unloaded and the session ended (also by the destructor).
    void end();

private:
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace kx::tools
