#pragma once
// Helpers for the run tests: progress lines without a window, CP932 work files.

#include "analysis/scoring/RunProgress.h"
#include "platform/workdb/WorkDatabase.h"
#include "shared/io/TextFiles.h"

#include <QLabel>
#include <QStringList>
#include <memory>
#include <vector>

namespace kx::test {

class RecordedLines : public run::PhaseLines {
public:
    QLabel* openLine(const QString& text) override {
        texts << text;
        labels.push_back(std::make_unique<QLabel>());
        return labels.back().get();
    }
    QString count(int line) const { return labels[static_cast<std::size_t>(line)]->text(); }
    QStringList texts;
    std::vector<std::unique_ptr<QLabel>> labels;
};

inline void writeCp932(const QString& path, const QStringList& lines) {
    io::writeWholeFile(path, io::cp932Lines(lines));
}

// The rows of a query, each as its values joined with "|"; one row "no table:
// ..." when the query cannot be prepared.
inline QStringList queryRows(workdb::WorkDatabase& db, const QString& sql) {
    auto q = db.prepare(sql);
    if (!q)
        return {QStringLiteral("no table: ") + db.lastError()};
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
