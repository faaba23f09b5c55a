#pragma once
// Helpers for the run tests: progress lines without a window, CP932 work files.

#include "analysis/scoring/RunProgress.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/io/TextFiles.h"

#include <QStringList>

namespace kx::test {

class RecordedLines : public scoring::PhaseLines {
public:
    int openLine(const QString& text) override {
        texts << text;
        counts << QString();
        return static_cast<int>(counts.size());
    }
    void showText(int line, const QString& text) override {
        if (line >= 1 && line <= counts.size()) counts[line - 1] = text;
    }
    // The count shown on the line opened index-th (from 0).
    QString count(int index) const { return counts.value(index); }
    QStringList texts;
    QStringList counts;
};

inline void writeCp932(const QString& path, const QStringList& lines) {
    io::writeWholeFile(path, io::cp932Lines(lines));
}

// The rows of a query, each as its values joined with "|"; one row "no table:
// ..." when the query cannot be prepared.
inline QStringList queryRows(workdb::WorkDatabase& db, const QString& sql) {
    auto q = db.prepare(sql);
    if (!q) return {QStringLiteral("no table: ") + db.lastError()};
    QStringList rows;
    while (q->next()) {
        QStringList r;
        for (int i = 0; i < q->columnCount(); ++i)
            r << q->text(i);
        rows << r.join(u'|');
    }
    return rows;
}

}  // namespace kx::test
