#include "platform/workdb/WorkDatabase.h"

#include "platform/ui/FailureReasons.h"
#include "platform/workdb/KeyCollation.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace kx::workdb {

namespace {

// SQLite passes byte lengths and texts that are not null-terminated, hence the sized views.
int keyCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareKeysUtf8(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                           std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

// SQLite's reason for a failed call: the common ones in our words, judged by
// its result code and the operating system's error behind it.
QString reasonOf(sqlite3* db, int rc, const char* text = nullptr) {
    // Masking with 0xff drops the extended part of the code, switched on after open, so
    // SQLITE_IOERR_WRITE counts as SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_FULL: return ui::reasons::text(ui::reasons::Common::DiskFull);
        case SQLITE_READONLY:
        case SQLITE_PERM: return ui::reasons::text(ui::reasons::Common::NoPermission);
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return ui::reasons::text(ui::reasons::Common::InUse);
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // Only open and I/O failures look at the system errno; ENOSPC, for example, becomes
            // the disk-full text, and unknown numbers fall through to SQLite's text.
            if (db) {
                if (const auto common = ui::reasons::ofErrno(sqlite3_system_errno(db)))
                    return ui::reasons::text(*common);
            }
            break;
        default: break;
    }
    // The message from sqlite3_exec comes first, and without a connection only the result code's
    // generic text is left.
    if (text) return QString::fromUtf8(text);
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

WorkDatabase::~WorkDatabase() { close(); }

// Closes any open connection first, and returns false at the first failing step. The negative
// cache_size counts kibibytes, so -65536 asks for 64 MiB of page cache.
bool WorkDatabase::openFile(const QString& path, int flags) {
    close();
    const QByteArray name = QFile::encodeName(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // sqlite3_open_v2 may hand back a handle even when it fails, so its message is read before the
    // handle is closed.
    if (rc != SQLITE_OK) {
        error_ = reasonOf(db, rc);
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    if (const int collation =
            sqlite3_create_collation_v2(db_, kKeyCollation, SQLITE_UTF8, nullptr, keyCollation, nullptr);
        collation != SQLITE_OK) {
        error_ = reasonOf(db_, collation);
        close();
        return false;
    }
    // The file is thrown away by the next run; a crash mid-run loses nothing
    // that the work files do not still hold.
    return exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) &&
           exec(QStringLiteral("PRAGMA synchronous=OFF")) &&
           exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) &&
           exec(QStringLiteral("PRAGMA cache_size=-65536"));
}

bool WorkDatabase::create(const QString& path) {
    close();
    // A dangling symbolic link fails exists(), hence the isSymLink test. The result of remove is
    // not relied on; the path is checked again instead.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QFile::remove(path);
        if (QFileInfo::exists(path)) {
            error_ = QStringLiteral("cannot remove ") + path;
            return false;
        }
    }
    if (!openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE)) {
        return false;
    }
    // SQLite creates the file lazily; make it exist now so an unwritable
    // folder fails here and not halfway through the import.
    if (!exec(QStringLiteral("PRAGMA user_version=1"))) {
        // A file that fails its first write is closed and removed, so no half-made file remains.
        close();
        QFile::remove(path);
        return false;
    }
    return true;
}

bool WorkDatabase::engineReady(QString* error) {
    // sqlite3_initialize returns OK at once when SQLite is already set up, so this may run before
    // each use.
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
}

// Without SQLITE_OPEN_CREATE a missing file fails, with a not-found or permission reason from the
// errno behind it.
bool WorkDatabase::open(const QString& path) { return openFile(path, SQLITE_OPEN_READWRITE); }

void WorkDatabase::close() {
    if (db_) {
        // sqlite3_close_v2 defers the real close while any statement is unfinalized, so the handle
        // stays valid for those statements.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool WorkDatabase::exec(const QString& sql) {
    if (!db_) {
        error_ = QStringLiteral("database not open");
        return false;
    }
    char* msg = nullptr;
    const QByteArray text = sql.toUtf8();
    // Runs every statement in the text. SQLite allocates msg, and it is freed here once reasonOf
    // has copied it.
    if (const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &msg); rc != SQLITE_OK) {
        error_ = reasonOf(db_, rc, msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

std::unique_ptr<Statement> WorkDatabase::prepare(const QString& sql) {
    if (!db_) {
        error_ = QStringLiteral("database not open");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (const int rc =
            sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
        rc != SQLITE_OK) {
        error_ = reasonOf(db_, rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(*this, stmt));
}

bool WorkDatabase::begin() { return exec(QStringLiteral("BEGIN")); }
bool WorkDatabase::commit() { return exec(QStringLiteral("COMMIT")); }
// Rolls back only inside an open transaction, so a call after a failed BEGIN or a COMMIT does
// nothing and leaves error_ as it was.
void WorkDatabase::rollback() {
    if (db_ && !sqlite3_get_autocommit(db_)) exec(QStringLiteral("ROLLBACK"));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int pos, QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this call
    // returns.
    sqlite3_bind_text(stmt_, pos, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindUtf8(int pos, const char* data, int size) {
    sqlite3_bind_text(stmt_, pos, data, size, SQLITE_TRANSIENT);
}

// With SQLITE_STATIC the caller's bytes must stay valid until the statement is finalized or the
// parameter is bound again.
void Statement::bindUtf8InPlace(int pos, const char* data, int size) {
    sqlite3_bind_text(stmt_, pos, data, size, SQLITE_STATIC);
}

void Statement::bind(int pos, std::int64_t value) { sqlite3_bind_int64(stmt_, pos, value); }
void Statement::bindNull(int pos) { sqlite3_bind_null(stmt_, pos); }

// Returns false both after the last row and on an error. failed_ tells the two apart, and the
// reason goes into the owning database's error_.
bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        db_.error_ = reasonOf(db_.db_, rc);
    }
    return false;
}

// For statements without rows: one step, then a reset so that the statement can be rebound and run
// again.
bool Statement::run() {
    failed_ = false;
    next();
    sqlite3_reset(stmt_);
    return !failed_;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    failed_ = false;
}

// The length is taken after sqlite3_column_text, so it counts the UTF-8 bytes; a NULL column gives
// a null QString.
QString Statement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col)) : QString();
}

std::int64_t Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }
bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

// Doubles each double quote and wraps the whole name in quotes, so a"b becomes "a""b".
QString quoteIdentifier(QStringView name) {
    QString out = QStringLiteral("\"");
    for (QChar c : name) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

}  // namespace kx::workdb
