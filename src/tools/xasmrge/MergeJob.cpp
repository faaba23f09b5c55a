#include "tools/xasmrge/MergeJob.h"

#include "platform/io/OwnFolder.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/FailureReasons.h"
#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "shared/progress/ProgressWindows.h"
#include "shared/text/TextHelpers.h"
#include "tools/frame/SheetList.h"
#include "tools/frame/ToolJob.h"
#include "tools/frame/UserBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace kx::xasmrge {

namespace {

const QChar kCr = QLatin1Char('\r');

// What the gathering has made so far.
struct Gathered {
    std::vector<tools::SheetListEntry> entries;
    QString lastSheet;  // the next copy goes after it
    bool limit = false;
    // Sheets that could not be gathered, one line each, with their reasons;
    // the output is made without them.
    QStringList failed;
    // Set when the output itself is lost (its engine ended): the one message
    // to show, and no output is written.
    QString lost;
};

void showLimit() {
    ui::showMessage(QStringLiteral("作成するブックのシート数が制限に達しました。") + kCr + kCr +
                        QStringLiteral("処理を終了します。"),
                    ui::Buttons::Ok, ui::Icon::Exclamation);
}

QString sheetOf(const QString& path, const QString& sheet) {
    return path + QStringLiteral(" (") + sheet + QLatin1Char(')');
}

// The output can no longer be worked on: its engine has ended.
bool outputLost(office::Workbook& out) { return out.sheetCount() == 0; }

QString lostMessage(const QString& what, const QString& reason) {
    return QStringLiteral("下記のシートをまとめられませんでした。") + kCr + what + kCr + reason + kCr +
           QStringLiteral("ブックは作成しません。");
}

// The formulas of the book's gathered sheets that use names of others of
// them through those sheets name their copies; a copy that cannot (the
// sheet it names is not gathered) is taken out and named with its reason.
void followSheetNames(office::Workbook& out, office::Workbook& source, const QString& path,
                      const std::map<QString, QString>& copies, Gathered& g) {
    const auto refused = out.followSheetNames(source, copies);
    for (const auto& [copy, reason] : refused) {
        QString name;
        for (const auto& [from, to] : copies)
            if (to == copy) name = from;
        if (outputLost(out) || !out.deleteSheet(copy)) {
            g.lost = lostMessage(sheetOf(path, name), reason);
            return;
        }
        std::erase_if(g.entries, [&](const tools::SheetListEntry& e) { return e.sheet == copy; });
        g.failed << tools::failureLine(sheetOf(path, name), reason, path);
    }
    if (!refused.empty() && !g.entries.empty()) g.lastSheet = g.entries.back().sheet;
}

// A gathered sheet that the output would store with other results than its
// formulas showed in their book (worked out from the output's copy of that
// book's data) is left out, and named with why, as a sheet that could not be
// gathered.
void leaveOutChangedResults(office::Workbook& out, Gathered& g) {
    QStringList sheets;
    // A check that fails leaves the saving to tell why.
    if (!out.gatheredResultsChanged(&sheets)) return;
    for (const QString& sheet : sheets) {
        const auto e = std::find_if(g.entries.begin(), g.entries.end(),
                                    [&](const tools::SheetListEntry& x) { return x.sheet == sheet; });
        if (e == g.entries.end()) continue;
        // Where the sheet's dates were moved, the other sheets' values its
        // formulas use (those of its book's file) were not: that is why.
        const QString why =
            out.datesMovedIn(sheet)
                ? QStringLiteral(
                      "元のブックとまとめ先のブックで日付の数え方（1900 年から／1904 年から）が"
                      "異なり日付を移したため、他のシートの値を使う数式の結果を元のブックのとおりに"
                      "保存できません。")
                : QStringLiteral("他のシートを参照する数式の結果を元のブックのとおりに保存できません。");
        // The output's last sheet stays with the engine; with nothing else
        // gathered, no output is made.
        if (out.sheetCount() > 1 && !out.deleteSheet(sheet)) {
            g.lost =
                lostMessage(sheetOf(e->book, e->sourceSheet), QStringLiteral("ブックを保存できません。"));
            return;
        }
        g.failed << tools::failureLine(sheetOf(e->book, e->sourceSheet), why, e->book);
        g.entries.erase(e);
    }
}

// The sheets of one source book that are not excluded, after the last one gathered.
void SP_Xls_Book(office::Workbook& out, const QString& path, const MergeValues& values, Gathered& g) {
    QString reason;
    auto source = tools::openUserBook(path, office::OpenMode::ReadOnly, &reason);
    if (!source) {
        if (outputLost(out)) {
            g.lost = lostMessage(path, reason);
            return;
        }
        ui::showMessage(tools::openFailureMessage(reason), ui::Buttons::Ok);
        return;
    }
    const QStringList sheets = source->sheetNames();
    std::map<QString, QString> copies;  // each sheet gathered from the book, by its name there
    for (const QString& name : sheets) {
        if (strTyudan == QStringLiteral("CAN")) break;
        const bool excluded = SP_Sheet_Excluded(name, values);
        excelRunWindow().lblKey2->setText(path + QLatin1Char(' ') + name);
        QCoreApplication::processEvents();
        if (excluded) continue;
        if (int(g.entries.size()) >= kMaxEntries || out.sheetCount() >= office::Workbook::kMaxSheets) {
            g.limit = true;
            break;
        }
        QString got;
        const int after = out.sheetNames().indexOf(g.lastSheet);
        const office::Status st = out.gatherSheet(*source, name, after + 1, &got);
        if (st) {
            g.entries.push_back({got, path, name});
            g.lastSheet = got;
            copies[name] = got;
            continue;
        }
        // What came in of a sheet that failed on the way goes again, so the
        // output holds no half-gathered sheet.
        const bool halfIn = !got.isEmpty() && out.sheetNames().contains(got);
        if (outputLost(out) || (halfIn && !out.deleteSheet(got))) {
            g.lost = lostMessage(sheetOf(path, name), st.error);
            break;
        }
        g.failed << tools::failureLine(sheetOf(path, name), st.error, path);
    }
    if (g.lost.isEmpty() && !copies.empty()) followSheetNames(out, *source, path, copies, g);
    source->close();
}

// The sheet list in front; a list that cannot be added leaves the book
// without one. False when the engine has ended: the output is lost.
bool SP_Xls_TocSheet(office::Workbook& out, office::Workbook& templateBook, const Gathered& g) {
    QString listSheet;
    office::Status st = tools::copySheetListSheet(out, templateBook, &listSheet);
    if (st) st = tools::writeSheetList(out, listSheet, g.entries, tools::SheetListKind::Merge);
    if (st) return true;
    if (outputLost(out)) return false;
    // What came in of the list goes again.
    if (!listSheet.isEmpty() && out.hasSheet(listSheet)) out.deleteSheet(listSheet);
    ui::showMessage(QStringLiteral("シート一覧を作成できませんでした。"), ui::Buttons::Ok);
    return true;
}

bool SP_Xls_SaveAs(office::Workbook& out, office::Workbook& templateBook, const Gathered& g,
                   const QString& path) {
    // An engine that has ended is told once, as what ended the save.
    if (!g.limit && !SP_Xls_TocSheet(out, templateBook, g)) {
        ui::showMessage(tools::saveFailureMessage(path, ui::reasons::text(ui::reasons::Common::EngineEnded)),
                        ui::Buttons::Ok);
        return false;
    }
    const QString first = out.sheetNames().value(0);
    out.selectCell(first, QStringLiteral("A1"));  // also makes the sheet active
    return tools::saveResultBook(out, path);
}

}  // namespace

QString outputPath(const QString& outBook) {
    if (outBook.size() > 3 && outBook.right(4).toUpper() == QLatin1String(".XLS")) return outBook;
    return outBook + QStringLiteral(".xls");
}

bool SP_Sheet_Excluded(const QString& sheet, const MergeValues& values) {
    const QString s = SP_Trim(sheet);
    if (values.exclMode == QLatin1String("1")) return s == values.exclSheet1 || s == values.exclSheet2;
    return (!values.exclSheet1.isEmpty() && s.contains(values.exclSheet1)) ||
           (!values.exclSheet2.isEmpty() && s.contains(values.exclSheet2));
}

MergeEnd SP_Xls_Job(const MergeValues& values) {
    // The output is made from a copy of our own; the output file is written
    // only by the final save.
    const QString path = outputPath(values.outBook);
    const QString base = values.books.value(0);
    const io::OwnFolder work = io::OwnFolder::work();
    // Under the book's own name, unless the engine's lock file beside the copy
    // would be too long a name (eight characters more).
    QString copyName = QFileInfo(base).fileName();
    if (QFile::encodeName(copyName).size() + 8 > NAME_MAX)
        copyName = QStringLiteral("book.") + QFileInfo(base).suffix();
    const QString copy = work.isValid() ? work.filePath(copyName) : QString();
    auto& session = office::Session::instance();
    // The copy is made and read while the engine starts.
    const bool copied = !copy.isEmpty() && QFile::copy(base, copy);
    if (copied) session.readAhead(copy);
    tools::ToolJob job;
    if (!job.begin(QStringLiteral("シートまとめ"))) return MergeEnd::NoJob;
    std::unique_ptr<office::Workbook> templateBook, out;
    // The books are closed before the engine ends.
    auto SP_Xls_Quit = [&] {
        if (out) out->close();
        if (templateBook) templateBook->close();
        job.end();
    };

    office::Status st;
    const QString templatePath = programFolder() + tools::kSheetListTemplateName;
    templateBook = session.open(templatePath, office::OpenMode::ReadOnly, &st);
    if (!templateBook) {
        SP_Xls_Quit();
        ui::showMessage(st.error + kCr + QStringLiteral("元ブック がない"), ui::Buttons::Ok);
        return MergeEnd::NotMade;
    }

    QString reason;
    if (!copied)
        reason = QStringLiteral("ブックを複写できません。") + base;
    else
        out = tools::openUserBook(copy, office::OpenMode::Editable, &reason);
    if (!out) {
        SP_Xls_Quit();
        ui::showMessage(tools::openFailureMessage(reason.replace(copy, base)), ui::Buttons::Ok);
        return MergeEnd::NotMade;
    }

    Gathered g;
    // The engine keeps at least one sheet: an excluded last one waits until
    // another sheet is there.
    QString waiting;
    const bool excluding = !values.exclSheet1.isEmpty() || !values.exclSheet2.isEmpty();
    QStringList leaving;
    for (const QString& name : out->sheetNames()) {
        // A sheet using a name the engine read wrong goes too, named with its reason.
        const QString lost = out->lostNameUse(name);
        if (!lost.isEmpty()) g.failed << tools::failureLine(sheetOf(base, name), lost, base);
        if ((excluding && SP_Sheet_Excluded(name, values)) || !lost.isEmpty()) leaving << name;
    }
    // So does a sheet whose formulas use one of them: it would show #REF!
    // where the book showed values.
    for (const auto& [name, why] : out->sheetsUsing(leaving)) {
        g.failed << tools::failureLine(sheetOf(base, name), why, base);
        leaving << name;
    }
    for (const QString& name : leaving) {
        if (out->sheetCount() > 1)
            out->deleteSheet(name);
        else
            waiting = name;
    }
    out->dropLostNames(*out);
    for (const QString& name : out->sheetNames())
        if (name != waiting) g.entries.push_back({name, base, name});
    g.lastSheet = out->sheetNames().constLast();

    // The first book is the output's own; the others are gathered after it.
    job.forEachBook(
        values.books,
        [&](const QString& book) {
            SP_Xls_Book(*out, book, values, g);
            if (g.limit) {
                showLimit();
                job.stopLoop();
            }
            if (!g.lost.isEmpty()) job.stopLoop();
            return QStringList();
        },
        1);
    if (g.lost.isEmpty()) leaveOutChangedResults(*out, g);
    if (!g.lost.isEmpty()) {
        SP_Xls_Quit();
        ui::showMessage(g.lost, ui::Buttons::Ok, ui::Icon::Exclamation);
        return MergeEnd::NotMade;
    }
    // The output is made whole without them; they are named before it is saved.
    tools::ToolJob::showFailed(QStringLiteral("次のシートはまとめられませんでした。"), g.failed);

    if (g.entries.empty()) {
        SP_Xls_Quit();
        ui::showMessage(QStringLiteral("まとめるシートがありません。"), ui::Buttons::Ok);
        return MergeEnd::NotMade;
    }
    if (!waiting.isEmpty()) out->deleteSheet(waiting);
    const bool saved = SP_Xls_SaveAs(*out, *templateBook, g, path);
    SP_Xls_Quit();
    return saved ? MergeEnd::Saved : MergeEnd::NotSaved;
}

}  // namespace kx::xasmrge
