#include "analysis/report/ReportBuilder.h"

#include "analysis/report/ContentWriter.h"
#include "analysis/report/CoverContent.h"
#include "analysis/report/CustomerList.h"
#include "analysis/report/ListReadAhead.h"
#include "analysis/report/ListWidths.h"
#include "analysis/report/ParamContent.h"
#include "analysis/report/TemplateDesign.h"
#include "analysis/report/ValueContent.h"
#include "analysis/report/ViewContent.h"
#include "analysis/scoring/RunWarnings.h"
#include "platform/app/ProgramEnd.h"
#include "platform/io/OwnFolder.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/FailureReasons.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx::report {

namespace {

const QChar kCr(u'\r');

QString copyFailText(const QString& templateSheet) {
    if (templateSheet == u"表紙") return QStringLiteral("元ブック に 表紙という名前のシートがない");
    // A name that already says "シート" is not told twice.
    if (templateSheet == u"元シート") return QStringLiteral("元ブック に 元シートがない");
    return QStringLiteral("元ブック に ") + templateSheet + QStringLiteral("シートがない");
}

void processEvents() { QCoreApplication::processEvents(); }

struct NoLines : scoring::PhaseLines {
    int openLine(const QString&) override { return 0; }
    void showText(int, const QString&) override {}
};

// The template is opened as the output book itself: its sheets already
// stand in the report's order, each output sheet is its template sheet
// renamed, and whatever template sheet is left over goes at the end. The
// template file is never written.
class Builder {
public:
    Builder(const ReportInput& in, office::Workbook& out)
        : in_(in), out_(out), templateSheets_(out.sheetNames()) {}

    // Why the engine was found gone, or empty. Nothing can be built or saved
    // once it has gone: every later step is skipped, and the caller says once
    // what failed instead of one message per sheet.
    const QString& engineLost() const { return lost_; }

    // Turns a template sheet into an output sheet by renaming it; on a
    // failure the message, and an empty name.
    QString makeSheet(const QString& templateSheet, const QString& outputName) {
        if (!lost_.isEmpty()) return {};
        // A missing sheet is told by the writer's own text alone: the
        // engine's reason would only say the same again.
        if (!templateSheets_.contains(templateSheet)) {
            ui::showMessage(copyFailText(templateSheet));
            return {};
        }
        office::Status st;
        if (templateSheet != outputName) st = out_.renameSheet(templateSheet, outputName);
        if (!st) {
            if (gone(st)) return {};
            ui::showMessage(st.error + kCr + copyFailText(templateSheet));
            return {};
        }
        made_ << outputName;
        return outputName;
    }

    // The window's progress lines, or none.
    scoring::PhaseLines& lines() {
        static NoLines none;
        return in_.lines ? *in_.lines : none;
    }

    int openLine(const QString& text) {
        const int line = lines().openLine(text);
        processEvents();
        return line;
    }

    void step(int line, const QString& text) {
        lines().showText(line, text);
        processEvents();
    }

    // A failure inside a sheet leaves the sheet as far as it got; the
    // reason is shown and the report goes on with the next sheet.
    void write(const QString& sheet, const SheetContent& content) {
        show(writeContent(out_, sheet, content));
    }

    // A failure the report goes on after; none once the engine has gone.
    void show(const office::Status& st) {
        if (!st && !gone(st)) ui::showMessage(st.error);
    }

    void finishSheet(const QString& sheet) { out_.selectCell(sheet, QStringLiteral("A1")); }

    // The links of the cover go in once the sheets they lead to exist: the
    // office layer checks a link's target when the link is made. A sheet that
    // could not be made keeps its row as plain text.
    void cover() {
        const QString sheet = makeSheet(QStringLiteral("表紙"), QStringLiteral("表紙"));
        if (sheet.isEmpty()) return;
        SheetContent c = coverContent(in_.settings);
        coverLinks_ = std::move(c.links);
        coverFont_ = c.fontSizeRange;
        c.fontSizeRange.clear();
        c.autofit = false;
        write(sheet, c);
        coverSheet_ = sheet;
    }

    void coverLinks() {
        if (coverSheet_.isEmpty() || !lost_.isEmpty()) return;
        SheetContent c;
        for (const CellLink& l : coverLinks_) {
            if (made_.contains(l.targetSheet)) {
                c.links.push_back(l);
            } else {
                c.blocks.push_back({{l.cell.mid(1).toInt() - 1, 1}, {{l.text}}});
            }
        }
        c.fontSizeRange = coverFont_;
        c.autofit = true;
        write(coverSheet_, c);
        finishSheet(coverSheet_);
    }

    void param() {
        if (!lost_.isEmpty()) return;
        const int label = openLine(QStringLiteral("シート作成中：解析パラメータ"));
        const QString sheet = makeSheet(QStringLiteral("元解析パラメータ"), rfmSheetName(RfmSheet::Param));
        if (sheet.isEmpty()) return;
        step(label, QStringLiteral("Step 1"));
        write(sheet, paramContent(*in_.rfm));
        step(label, QString());
        finishSheet(sheet);
    }

    void group() {
        if (!lost_.isEmpty()) return;
        openLine(QStringLiteral("シート作成中：グループ値"));
        const QString sheet = makeSheet(QStringLiteral("元Ｇ１"), rfmSheetName(RfmSheet::Group));
        if (sheet.isEmpty()) return;
        write(sheet, groupContent(*in_.rfm, in_.settings.chartLeft, in_.settings.chartRight));
        finishSheet(sheet);
    }

    // Each viewpoint sheet is its own template sheet renamed, written whole
    // (layout and values in one write: each chart is set up once).
    void views(Viewpoint v, bool count, bool amount) {
        const QString letter = v == Viewpoint::R   ? QStringLiteral("R")
                               : v == Viewpoint::F ? QStringLiteral("F")
                                                   : QStringLiteral("M");
        for (const ViewKind kind : kViewKinds) {
            if (!lost_.isEmpty()) return;
            if (!(kind == ViewKind::Count ? count : amount)) continue;
            const int label = openLine(
                QStringLiteral("シート作成中：RFM分析(%1)[%2]")
                    .arg(letter, kind == ViewKind::Count ? QStringLiteral("人数") : QStringLiteral("金額")));
            step(label, QStringLiteral("Start"));
            const QString sheet = makeSheet(viewTemplateSheet(v, kind), viewSheetName(v, kind));
            if (sheet.isEmpty()) continue;
            step(label, QStringLiteral("Step 1"));
            write(sheet, viewContent(v, kind, *in_.rfm));
            step(label, QStringLiteral("Step 2"));
            step(label, QString());
            finishSheet(sheet);
        }
    }

    void decileValues() {
        if (!lost_.isEmpty()) return;
        openLine(QStringLiteral("デシル分析シート作成中"));
        const QString sheet = makeSheet(QStringLiteral("元Ｇ１"), QStringLiteral("デシル値"));
        if (sheet.isEmpty()) return;
        write(sheet, decileContent(*in_.decile, in_.settings.decileChart));
        finishSheet(sheet);
    }

    // The rows come from the read started with the build (none without a
    // work database).
    void customerList(ListKind kind, ListReadAhead* ahead) {
        if (!lost_.isEmpty()) return;
        const int label = openLine(kind == ListKind::Rfm ? QStringLiteral("シート作成中：顧客一覧")
                                                         : QStringLiteral("デシル顧客一覧作成中"));
        const QString sheet =
            makeSheet(QStringLiteral("元シート"), kind == ListKind::Rfm ? rfmSheetName(RfmSheet::CustList)
                                                                        : QStringLiteral("デシル顧客一覧"));
        if (sheet.isEmpty()) return;
        office::Row titles;
        for (const QString& t : listTitles(kind, in_.settings))
            titles.emplace_back(t);
        office::Status st = out_.setValues(sheet, office::CellPos{0, 0}, office::Block{titles});
        ListWidths widths(static_cast<int>(titles.size()));
        std::int64_t written = 0;
        if (st && ahead) {
            ListReadAhead::Rows& read = ahead->rows();
            widths = read.widths;
            const std::vector<std::pair<std::vector<int>, QString>> formats{
                {formattedColumns(kind, in_.settings), kListNumberFormat},
                {textColumns(kind, in_.settings), kListTextFormat}};
            for (const auto& [firstRow, rows] : read.blocks) {
                // Rows formatted while still empty cost the engine next to
                // nothing; formatted once filled, it goes over every value again.
                const int lastRow = firstRow + rows.rowCount() - 1;
                std::vector<office::RangeFormat> columnFormats;
                for (const auto& [columns, format] : formats)
                    for (int col : columns)
                        columnFormats.push_back({rangeName(firstRow, col, lastRow, col), format});
                st = out_.setNumberFormats(sheet, columnFormats);
                if (st) st = out_.setValues(sheet, office::CellPos{firstRow, 0}, rows);
                if (!st) break;
                written += rows.rowCount();
                scoring::SP_Count_Disp(lines(), label, written, 0);
            }
            ahead->release();
            if (st && read.overLimit) ui::showMessage(kListLimitMessage);
            if (st && !read.ok) st = office::Status::failure(read.error);
        }
        widths.note(titles);
        scoring::SP_Count_Disp(lines(), label, written, 0);
        // Worked out from the values written: the engine's own fitting would
        // measure every row again.
        const std::vector<int> columnWidths = widths.widths();
        if (st) st = out_.setColumnWidths(sheet, 0, columnWidths);
        // The list prints one page wide unless that would shrink its text
        // below what can be read; then its columns go on over more pages.
        if (st && !fitsPrintWidth(columnWidths)) {
            office::PageSettings scale;
            scale.zoom = kLeastPrintScale;
            st = out_.setPageSettings(sheet, scale);
        }
        show(st);
        finishSheet(sheet);
    }

    // Template sheets that no output sheet came from go; a book left with no
    // sheet of the report keeps one empty sheet, as a new book has. A sheet
    // that cannot go is named, as the other sheet failures are, and the
    // report goes on.
    void removeTemplateSheets() {
        if (!lost_.isEmpty()) return;
        if (made_.isEmpty()) out_.addSheet(QStringLiteral("Sheet1"), 0);
        for (const QString& name : templateSheets_) {
            if (made_.contains(name) || !out_.hasSheet(name)) continue;
            const office::Status st = out_.deleteSheet(name);
            if (!st) ui::showMessage(st.error + kCr + name);
        }
    }

private:
    // Looked into only after a failure: whether the call saw the engine go
    // (the session has ended) or not, no engine process is left.
    bool gone(const office::Status& st) {
        if (lost_.isEmpty() && office::Session::instance().enginePid() == 0) lost_ = st.error;
        return !lost_.isEmpty();
    }

    const ReportInput& in_;
    office::Workbook& out_;
    const QStringList templateSheets_;
    QStringList made_;
    QString coverSheet_;
    std::vector<CellLink> coverLinks_;
    QString coverFont_;
    QString lost_;
};

}  // namespace

QString reportTemplatePath(ReportKind kind) {
    return QDir(programFolder()).filePath(kind == ReportKind::Rfm ? kRfmTemplateName : kDecileTemplateName);
}

namespace {

QString templatePathOf(const ReportInput& in) {
    return in.templatePath.isEmpty() ? reportTemplatePath(in.kind) : in.templatePath;
}

}  // namespace

BuildResult buildReport(const ReportInput& in) {
    BuildResult result;
    auto& session = office::Session::instance();
    const QString tmplPath = templatePathOf(in);
    const ReportSettings& s = in.settings;
    // The list's rows are read while the engine opens the template and
    // builds the sheets before the list.
    const bool rfmList = in.kind == ReportKind::Rfm && in.rfm && s.rfmOn(RfmSheet::CustList);
    const bool decileList = in.kind == ReportKind::Decile && in.decile && s.decileList == u"1";
    std::unique_ptr<ListReadAhead> ahead;
    if (in.db && (rfmList || decileList))
        ahead =
            std::make_unique<ListReadAhead>(*in.db, in.table, rfmList ? ListKind::Rfm : ListKind::Decile, s);
    {
        // The engine edits a private copy of the template; the file beside
        // the programs is only read.
        const io::OwnFolder work = io::OwnFolder::work();
        // A program ended by a signal takes its copy along too.
        const app::FolderCleanup workGoes(work.isValid() ? work.path() : QString());
        const QString copy = work.filePath(QFileInfo(tmplPath).fileName());
        office::Status st;
        std::unique_ptr<office::Workbook> out;
        if (work.isValid() && QFile::copy(tmplPath, copy))
            out = session.open(copy, office::OpenMode::Editable, &st);
        if (!out) {
            // An engine that ended while the template opened is told as a
            // later end is; otherwise the engine's reason is of no use to the
            // user: the template is what is missing.
            if (st.engineEnded)
                ui::showMessage(kSaveFailed1 + kCr + resultBookPath(s.outBook) + kCr +
                                ui::reasons::text(ui::reasons::Common::EngineEnded));
            else
                ui::showMessage(kTemplateMissing1 + kCr + tmplPath + kCr + kTemplateMissing2 + kCr);
            session.shutdown();
            return result;
        }
        // The charts are laid out once, for the save, rather than each time
        // a sheet is finished. A hold that cannot be had only makes the
        // build slower; an engine that has gone is noticed by the next step.
        out->holdUpdates();
        Builder b(in, *out);
        if (in.kind == ReportKind::Rfm && in.rfm) {
            b.cover();
            if (s.rfmOn(RfmSheet::Param)) b.param();
            if (s.rfmOn(RfmSheet::Group)) b.group();
            if (rfmList) b.customerList(ListKind::Rfm, ahead.get());
            b.views(Viewpoint::R, s.rfmOn(RfmSheet::ViewRCount), s.rfmOn(RfmSheet::ViewRAmount));
            b.views(Viewpoint::F, s.rfmOn(RfmSheet::ViewFCount), s.rfmOn(RfmSheet::ViewFAmount));
            b.views(Viewpoint::M, s.rfmOn(RfmSheet::ViewMCount), s.rfmOn(RfmSheet::ViewMAmount));
            b.coverLinks();
        } else if (in.kind == ReportKind::Decile && in.decile) {
            if (s.decileSheet == u"1") b.decileValues();
            if (decileList) b.customerList(ListKind::Decile, ahead.get());
        }
        b.removeTemplateSheets();
        const QString path = resultBookPath(s.outBook);
        // A bare name lands in the documents folder, which a new user may not have yet.
        if (QFileInfo(path).absolutePath() == documentsFolder()) ensureDocumentsFolder();
        if (b.engineLost().isEmpty()) {
            out->releaseUpdates();
            const QString first = out->sheetNames().value(0);
            out->activateSheet(first);
            out->selectCell(first, QStringLiteral("A1"));
            st = s.outBook.trimmed().isEmpty() ? office::Status::failure(QString())
                                               : out->saveAs(path, office::SaveFormat::Xls);
        } else {
            st = office::Status::failure(b.engineLost());
        }
        if (st) {
            result.saved = true;
            result.path = path;
        } else {
            ui::showMessage(kSaveFailed1 + kCr + path + kCr + st.error);
        }
        out->close();
    }
    session.shutdown();
    processEvents();
    return result;
}

bool SP_Xls_Report(const ReportInput& in, const ReportHooks& hooks) {
    auto handBack = [&] {
        if (hooks.handBack) {
            hooks.handBack();
        } else {
            SP_Shell_KeepAlways(QStringLiteral("RKADFMT"));
        }
    };
    if (hooks.officeGuard && !mayGoOn(hooks.officeGuard())) {
        handBack();
        return false;
    }
    const BuildResult built = buildReport(in);
    if (in.kind == ReportKind::Rfm && hooks.closeDatabase) hooks.closeDatabase();
    if (!built.saved) {
        handBack();
        return false;
    }
    if (in.keyMissing) ui::showMessage(scoring::kKeyMissWarning1 + kCr + scoring::kKeyMissWarning2 + kCr);
    if (in.kind == ReportKind::Rfm && in.badDate)
        ui::showMessage(scoring::kBadDateWarning1 + kCr + scoring::kBadDateWarning2);
    if (in.badAmount) ui::showMessage(scoring::kBadAmountWarning);
    if (in.linesCut) ui::showMessage(scoring::kLineCutWarning1 + kCr + scoring::kLineCutWarning2);
    handBack();
    if (!launch::openWorkbook(built.path)) ui::showMessage(launch::kOpenFailed + kCr + built.path);
    return true;
}

}  // namespace kx::report
