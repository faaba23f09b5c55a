#include "analysis/params/SourcePreview.h"

#include "analysis/params/AnalysisParam.h"
#include "platform/codec/SourceText.h"
#include "platform/ui/FileDialogSeam.h"
#include "shared/csv/CsvSplit.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"
#include "shared/text/Dates.h"
#include "shared/text/TextHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>

namespace kx {

namespace {

// The first lines of a CSV file, reading no more of it than they need:
// sources may be large and a preview wants only their head. A quote left open
// at the end of the file has swallowed the lines after it: the preview ends
// before the line it began in.
QStringList headLines(const QString& path, int count) {
    QStringList out;
    if (count <= 0 || !isReadableFile(path)) return out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QByteArray data;
    for (;;) {
        const QByteArray chunk = f.read(64 * 1024);
        data += chunk;
        const bool atEnd = chunk.isEmpty();
        int openQuote = 0;
        auto lines = io::splitLines(data, io::LineRule::Csv, &openQuote);
        if (atEnd && openQuote) lines.pop_back();
        // Every line but the last one split is complete: it was ended by a line end.
        if (atEnd || static_cast<int>(lines.size()) > count) {
            // The code page is told by the part read, as the copy tells it by the whole.
            // A file with the mark is UTF-8 even where its bytes are broken: read
            // as CP932 its every title would be garbled, not only the broken one.
            const codec::source_text::Kind kind = codec::source_text::detect(data, atEnd);
            const int n = std::min<int>(count, static_cast<int>(lines.size()));
            for (int i = 0; i < n; ++i) {
                QByteArrayView line = lines[static_cast<std::size_t>(i)];
                if (i == 0 && codec::source_text::startsWithBom(line))
                    line = line.sliced(codec::source_text::kBomSize);
                out << codec::source_text::decode(line, kind);
            }
            return out;
        }
    }
}

}  // namespace

QString PreviewGrid::cell(int r, int c) const {
    if (r < 1 || r > static_cast<int>(rows.size())) return {};
    const QStringList& row = rows[static_cast<std::size_t>(r - 1)];
    return c >= 1 && c <= row.size() ? row[c - 1] : QString();
}

PreviewGrid& previewGrid() {
    static PreviewGrid grid;
    return grid;
}

void SP_Preview_Read(const QString& path, int lineCount) {
    PreviewGrid& g = previewGrid();
    g = PreviewGrid{};
    QStringList fields;
    for (const QString& line : headLines(path, std::min(lineCount, kPreviewMaxLines))) {
        const int n = SP_Csv_Split(line, fields, kPreviewMaxColumns);
        if (g.intPrvGyoSu == 0) g.intPrvRetSu = n;
        ++g.intPrvGyoSu;
        // The first line fixes the width: longer lines are cut, shorter ones padded.
        QStringList row = fields.mid(0, g.intPrvRetSu);
        while (row.size() < g.intPrvRetSu)
            row << QString();
        g.rows.push_back(row);
    }
}

void SP_ListView_Preview(int lineCount, const QString& titleFlag, QTreeWidget* listView,
                         const QString& path) {
    SP_Preview_Read(path, lineCount);
    const PreviewGrid& g = previewGrid();
    const bool titled = titleFlag == QLatin1String("1");
    listView->clear();
    listView->setColumnCount(g.intPrvRetSu);
    auto* header = listView->headerItem();
    for (int c = 0; c < listView->columnCount(); ++c) {
        header->setText(c, QString());
        header->setData(c, Qt::UserRole, QVariant());
    }
    for (int c = 1; c <= g.intPrvRetSu; ++c) {
        header->setText(c - 1, titled ? g.cell(1, c) : QString::number(c));
        header->setData(c - 1, Qt::UserRole, QStringLiteral("Key%1").arg(c, 3, 10, QChar('0')));
    }
    QList<QTreeWidgetItem*> items;
    for (int r = titled ? 2 : 1; r <= g.intPrvGyoSu; ++r) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, g.cell(r, 1));
        for (int c = 2; c <= g.intPrvRetSu; ++c)
            item->setText(c - 1, SP_Hizk_Format(g.cell(r, c)));
        items << item;
    }
    listView->addTopLevelItems(items);
    // Each column as wide as its title and values need, no column wider than the view.
    const int widest = std::max(listView->viewport()->width(), 1);
    for (int c = 0; c < listView->columnCount(); ++c) {
        listView->resizeColumnToContents(c);
        if (listView->columnWidth(c) > widest) listView->setColumnWidth(c, widest);
    }
}

void SP_Column_Names(const QString& titleFlag, const QString& path, int& count, std::span<QString> names) {
    count = 0;
    for (QString& n : names)
        n.clear();
    const QStringList lines = headLines(path, 1);
    if (lines.isEmpty()) return;
    QStringList fields;
    const int n = SP_Csv_Split(lines.first(), fields, kPreviewMaxColumns);
    const bool titled = titleFlag == QLatin1String("1");
    for (int c = 1; c <= n && static_cast<std::size_t>(count + 1) < names.size(); ++c) {
        ++count;
        names[static_cast<std::size_t>(count)] =
            titled ? QString(fields[c - 1]).replace(QChar('\n'), QChar(' ')) : QStringLiteral("列%1").arg(c);
    }
}

int SP_Column_Index(int side, const QString& title) { return SP_Column_Index(analysisParam(), side, title); }

void SP_Browse_Source(QLineEdit* textBox, const QString& kind, const QString& nearFile) {
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::OpenOne;
    request.title = QStringLiteral("ファイル読込");
    const QString near = SP_Trim(nearFile);
    request.folder = dialogStartFolder(textBox ? textBox->text() : QString(),
                                       near.isEmpty() ? QString() : QFileInfo(near).absolutePath());
    if (kind == QLatin1String("1"))
        request.filters = {{QStringLiteral("エクセルブック(XLS)"), QStringLiteral("*.XLS")}};
    else if (kind == QLatin1String("2"))
        request.filters = {{QStringLiteral("カンマ区切り(CSV)"), QStringLiteral("*.CSV")}};
    else if (kind == QLatin1String("3"))
        request.filters = {{QStringLiteral("ＡＣＣＥＳＳデータ(MDB)"), QStringLiteral("*.MDB")}};
    const QStringList chosen = ui::showFileDialog(request);
    if (chosen.isEmpty() || !textBox) return;
    textBox->setText(SP_Trim(chosen.first()));
    QCoreApplication::processEvents();
}

}  // namespace kx
