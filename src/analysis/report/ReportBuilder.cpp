#include "analysis/report/ReportBuilder.h"

#include "analysis/report/ContentWriter.h"
#include "analysis/report/CoverContent.h"
#include "analysis/report/CustomerList.h"
#include "analysis/report/ParamContent.h"
#include "analysis/report/TemplateDesign.h"
#include "analysis/report/ValueContent.h"
#include "analysis/report/ViewContent.h"
#include "analysis/run/RunWarnings.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

namespace kx::report {

namespace {

const QChar kCr(u'\r');

QString copyFailText(const QString& templateSheet) {
    if (templateSheet == u"表紙") return QStringLiteral("元ブック に 表紙という名前のシートがない");
    return QStringLiteral("元ブック に ") + templateSheet + QStringLiteral("シートがない");
}

void processEvents() { QCoreApplication::processEvents(); }

class Builder {
public:
    Builder(const ReportInput& in, office::Workbook& out, office::Workbook& tmpl) : in_(in), out_(out), tmpl_(tmpl) {}

    // Copies a template sheet before the new book's first default sheet and
    // names the copy; on a failure the message, and an empty name.
    QString makeSheet(const QString& templateSheet, const QString& outputName) {
        const QString defaultSheet = out_.findSheet(QStringLiteral("sheet1"));
        const int position = defaultSheet.isEmpty() ? out_.sheetCount()
                                                    : static_cast<int>(out_.sheetNames().indexOf(defaultSheet));
        QString got;
        office::Status st = out_.importSheet(tmpl_, templateSheet, position, &got);
        if (st && got != outputName) {
            st = out_.renameSheet(got, outputName);
            if (!st) out_.deleteSheet(got);  // nothing half-made stays behind
        }
        if (!st) {
            ui::showMessage(st.error + kCr + copyFailText(templateSheet));
            return {};
        }
        return outputName;
    }

    QLabel* openLine(const QString& text) {
        QLabel* label = in_.lines ? in_.lines->openLine(text) : nullptr;
        processEvents();
        return label;
    }

    static void step(QLabel* label, const QString& text) {
        if (label) label->setText(text);
        processEvents();
    }

    // A failure inside a sheet leaves the sheet as far as it got; the
    // reason is shown and the report goes on with the next sheet.
    void write(const QString& sheet, const SheetContent& content) {
        const office::Status st = writeContent(out_, sheet, content);
        if (!st) ui::showMessage(st.error);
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
        if (coverSheet_.isEmpty()) return;
        SheetContent c;
        for (const CellLink& l : coverLinks_) {
            if (out_.hasSheet(l.targetSheet)) {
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
        QLabel* label = openLine(QStringLiteral("シート作成中：解析パラメータ"));
        const QString sheet = makeSheet(QStringLiteral("元解析パラメータ"), rfmSheetName(RfmSheet::Param));
        if (sheet.isEmpty()) return;
        step(label, QStringLiteral("Step 1"));
        write(sheet, paramContent(*in_.rfm));
        step(label, QString());
        finishSheet(sheet);
    }

    void group() {
        openLine(QStringLiteral("シート作成中：グループ値"));
        const QString sheet = makeSheet(QStringLiteral("元Ｇ１"), rfmSheetName(RfmSheet::Group));
        if (sheet.isEmpty()) return;
        write(sheet, groupContent(*in_.rfm, in_.settings.chartLeft, in_.settings.chartRight));
        finishSheet(sheet);
    }

    void view(Viewpoint v, ViewKind kind) {
        const QString letter = v == Viewpoint::R ? QStringLiteral("R") : v == Viewpoint::F ? QStringLiteral("F") : QStringLiteral("M");
        QLabel* label = openLine(QStringLiteral("シート作成中：RFM分析(%1)[%2]")
                                     .arg(letter, kind == ViewKind::Count ? QStringLiteral("人数") : QStringLiteral("金額")));
        step(label, QStringLiteral("Start"));
        const QString sheet = makeSheet(QStringLiteral("元解析１"), viewSheetName(v, kind));
        if (sheet.isEmpty()) return;
        step(label, QStringLiteral("Step 1"));
        write(sheet, viewContent(v, kind, *in_.rfm));
        step(label, QString());
        finishSheet(sheet);
    }

    void decileValues() {
        openLine(QStringLiteral("デシル分析シート作成中"));
        const QString sheet = makeSheet(QStringLiteral("元Ｇ１"), QStringLiteral("デシル値"));
        if (sheet.isEmpty()) return;
        write(sheet, decileContent(*in_.decile, in_.settings.decileChart));
        finishSheet(sheet);
    }

    void customerList(ListKind kind) {
        QLabel* label = openLine(kind == ListKind::Rfm ? QStringLiteral("シート作成中：顧客一覧")
                                                       : QStringLiteral("デシル顧客一覧作成中"));
        const QString sheet = makeSheet(QStringLiteral("元シート"), kind == ListKind::Rfm ? rfmSheetName(RfmSheet::CustList)
                                                                                       : QStringLiteral("デシル顧客一覧"));
        if (sheet.isEmpty()) return;
        office::Row titles;
        for (const QString& t : listTitles(kind, in_.settings)) titles.emplace_back(t);
        office::Status st = out_.setValues(sheet, office::CellPos{0, 0}, office::Block{titles});
        std::int64_t listed = 0;
        if (st && in_.db) {
            ListCallbacks cb;
            cb.sink = [&](int firstRow, office::Block&& rows) {
                st = out_.setValues(sheet, office::CellPos{firstRow, 0}, rows);
                return static_cast<bool>(st);
            };
            cb.progress = [&](std::int64_t n) { run::SP_Count_Disp(label, n, 100); };
            cb.overLimit = [] { ui::showMessage(kListLimitMessage); };
            QString error;
            if (!readCustomerList(*in_.db, in_.table, kind, in_.settings, cb, &listed, &error) && st)
                st = office::Status::failure(error);
        }
        run::SP_Count_Disp(label, listed, 0);
        if (st && listed > 0) {
            for (int col : formattedColumns(kind, in_.settings)) {
                st = out_.setNumberFormat(sheet, rangeName(1, col, static_cast<int>(listed), col), kListNumberFormat);
                if (!st) break;
            }
        }
        if (st) st = out_.autofitColumns(sheet);
        if (!st) ui::showMessage(st.error);
        finishSheet(sheet);
    }

    // The new book's own sheets go, "Sheet1" to "Sheet16" in turn, until one
    // cannot be deleted (not there, or the only sheet left).
    void deleteDefaultSheets() {
        for (int i = 1; i <= 16; ++i) {
            const QString name = out_.findSheet(QStringLiteral("Sheet%1").arg(i));
            if (name.isEmpty() || out_.sheetCount() <= 1 || !out_.deleteSheet(name)) return;
        }
    }

private:
    QString coverSheet_;
    std::vector<CellLink> coverLinks_;
    QString coverFont_;
    const ReportInput& in_;
    office::Workbook& out_;
    office::Workbook& tmpl_;
};

QString templatePathOf(const ReportInput& in) {
    if (!in.templatePath.isEmpty()) return in.templatePath;
    return QDir(programFolder()).filePath(in.kind == ReportKind::Rfm ? kRfmTemplateName : kDecileTemplateName);
}

}  // namespace

BuildResult buildReport(const ReportInput& in) {
    BuildResult result;
    auto& session = office::Session::instance();
    const QString tmplPath = templatePathOf(in);
    {
        office::Status st;
        auto out = session.newWorkbook(&st);
        std::unique_ptr<office::Workbook> tmpl;
        if (out) tmpl = session.open(tmplPath, office::OpenMode::ReadOnly, &st);
        if (!out || !tmpl) {
            // The engine's reason is of no use to the user: the template is what is missing.
            ui::showMessage(kTemplateMissing1 + kCr + tmplPath + kCr + kTemplateMissing2 + kCr);
            session.shutdown();
            return result;
        }
        Builder b(in, *out, *tmpl);
        const ReportSettings& s = in.settings;
        if (in.kind == ReportKind::Rfm && in.rfm) {
            b.cover();
            if (s.rfmOn(RfmSheet::Param)) b.param();
            if (s.rfmOn(RfmSheet::Group)) b.group();
            if (s.rfmOn(RfmSheet::CustList)) b.customerList(ListKind::Rfm);
            const struct {
                RfmSheet sheet;
                Viewpoint view;
                ViewKind kind;
            } views[6] = {{RfmSheet::ViewRCount, Viewpoint::R, ViewKind::Count}, {RfmSheet::ViewRAmount, Viewpoint::R, ViewKind::Amount},
                          {RfmSheet::ViewFCount, Viewpoint::F, ViewKind::Count}, {RfmSheet::ViewFAmount, Viewpoint::F, ViewKind::Amount},
                          {RfmSheet::ViewMCount, Viewpoint::M, ViewKind::Count}, {RfmSheet::ViewMAmount, Viewpoint::M, ViewKind::Amount}};
            for (const auto& v : views)
                if (s.rfmOn(v.sheet)) b.view(v.view, v.kind);
        } else if (in.kind == ReportKind::Decile && in.decile) {
            if (s.decileSheet == u"1") b.decileValues();
            if (s.decileList == u"1") b.customerList(ListKind::Decile);
        }
        b.coverLinks();
        b.deleteDefaultSheets();
        const QString first = out->sheetNames().value(0);
        out->activateSheet(first);
        out->selectCell(first, QStringLiteral("A1"));

        const QString path = QFileInfo(completeWithDocuments(s.outBook)).absoluteFilePath();
        st = s.outBook.trimmed().isEmpty() ? office::Status::failure(QString())
                                           : out->saveAs(path, office::SaveFormat::Xls);
        if (st) {
            result.saved = true;
            result.path = path;
        } else {
            ui::showMessage(kSaveFailed1 + kCr + path + kCr + st.error);
        }
        tmpl->close();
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
    if (hooks.officeGuard) {
        const int answer = hooks.officeGuard();
        if (answer == 1 || answer == 4) {
            handBack();
            return false;
        }
    }
    const BuildResult built = buildReport(in);
    if (in.kind == ReportKind::Rfm && hooks.closeDatabase) hooks.closeDatabase();
    if (!built.saved) {
        handBack();
        return false;
    }
    if (in.keyMissing) ui::showMessage(run::kKeyMissWarning1 + kCr + run::kKeyMissWarning2 + kCr);
    if (in.kind == ReportKind::Rfm && in.badDate) ui::showMessage(run::kBadDateWarning1 + kCr + run::kBadDateWarning2);
    if (in.linesCut) ui::showMessage(run::kLineCutWarning1 + kCr + run::kLineCutWarning2);
    handBack();
    if (!launch::openWorkbook(built.path)) ui::showMessage(kOpenFailed + kCr + built.path);
    return true;
}

}  // namespace kx::report
