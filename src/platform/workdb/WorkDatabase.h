#pragma once
// The run's work database over SQLite: created anew for every run, one
// connection, statements prepared once with every value bound. Failures come
// back as values (false, an empty optional) with the engine's text in
// lastError(); nothing here shows a message.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::workdb {

class Statement;

class WorkDatabase {
public:
    WorkDatabase() = default;
    ~WorkDatabase();
    WorkDatabase(const WorkDatabase&) = delete;
    WorkDatabase& operator=(const WorkDatabase&) = delete;

    // Whether the engine can be used at all (false with its reason).
    static bool engineReady(QString* error);

    // Deletes the file at path when there is one, creates the database and
    // opens it. False when the old file cannot be removed or the new one
    // cannot be created (folder missing or read-only, disk full).
    bool create(const QString& path);
    // Opens an existing database file.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Runs SQL text that carries no data (table and index definitions).
    bool exec(const QString& sql);
    std::unique_ptr<Statement> prepare(const QString& sql);

    bool begin();
    bool commit();
    void rollback();

    QString lastError() const { return error_; }

private:
    bool openFile(const QString& path, int flags);
    sqlite3* db_ = nullptr;
    QString path_;
    QString error_;
    friend class Statement;
};

// A prepared statement. Bind positions start at 1, columns at 0.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int pos, QStringView text);
    void bindUtf8(int pos, const char* data, int size);
    // The same without a copy: the bytes must stay as they are until the
    // statement has run (a bulk insert binds millions of values).
    void bindUtf8InPlace(int pos, const char* data, int size);
    void bind(int pos, std::int64_t value);
    void bindNull(int pos);

    // One step: true while a row is ready; false at the end or on an error
    // (then failed() is true and the database's lastError() says why).
    bool next();
    // Runs a statement that returns no rows; false on an error.
    bool run();
    void reset();
    bool failed() const { return failed_; }

    QString text(int col) const;
    std::int64_t integer(int col) const;
    bool isNull(int col) const;
    int columnCount() const;
    QString columnName(int col) const;

private:
    friend class WorkDatabase;
    Statement(WorkDatabase& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    WorkDatabase& db_;
    sqlite3_stmt* stmt_;
    bool failed_ = false;
};

// An identifier quoted for SQL text. Callers build identifiers only from
// fixed names and validated numbers; the quoting keeps even those inert.
QString quoteIdentifier(QStringView name);

}  // namespace kx::workdb
