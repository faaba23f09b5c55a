/*
 * Routes every file dialog through one replaceable handler. showFileDialog calls the installed
 * handler when there is one; otherwise it builds a Qt dialog with makeFileDialog and runs it
 * modally. The handler is a function-local static shared by setFileDialogHandler and
 * ScriptedFileDialogs, so nested scripted instances must end in reverse order. filtersFromText and
 * anyCasePattern turn the suite's filter text into the labels and case-blind patterns the dialog
 * shows.
 */
#include "platform/ui/FileDialogSeam.h"

#include <QApplication>
#include <QFileDialog>

namespace kx::ui {
namespace {

// Any result other than Accepted, such as closing the dialog, comes back as the empty list that
// means a cancel.
QStringList showQtDialog(const FileDialogRequest& request) {
    auto dialog = makeFileDialog(request, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles();
}

// Built on first use and empty at first, which selects the Qt dialog until a handler is set.
FileDialogHandler& handler() {
    static FileDialogHandler h;
    return h;
}

}  // namespace

QStringList showFileDialog(const FileDialogRequest& request) {
    return handler() ? handler()(request) : showQtDialog(request);
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h) {
    FileDialogHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

// Each character with distinct lower and upper forms becomes a bracket class of both, while
// wildcards, points and digits stay, so "*.Xls" gives "*.[xX][lL][sS]".
QString anyCasePattern(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower != upper)
            out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// Entries pair up in turn and a trailing lone entry is dropped, so "A|*.a|B" gives the one filter
// A with pattern *.a.
QList<FileFilter> filtersFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    QList<FileFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back({parts[i], parts[i + 1]});
    return filters;
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.folder);
    // Qt's own dialog on every desktop, so the patterns below behave alike.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The filter shows its label as written; the patterns in parentheses after
    // it, which match either case, stay hidden.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QStringList nameFilters;
    for (const FileFilter& f : request.filters) {
        QStringList patterns;
        // Blank parts between semicolons are skipped, and "*.*" becomes "*" so that it also
        // matches names without a point.
        for (const QString& p : f.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*")
                                                             : anyCasePattern(p.trimmed()));
        // A pattern of only separators shows every file rather than none.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        nameFilters << f.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters);
    switch (request.kind) {
        case FileDialogKind::OpenOne:
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogKind::OpenMany:
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileDialogKind::Save:
            // Qt asks before an existing file is overwritten unless told otherwise.
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            break;
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

ScriptedFileDialogs::ScriptedFileDialogs() {
    // The lambda captures this, and the destructor puts the previous handler back. An empty
    // answer, from cancel() or an exhausted queue, reads as a cancel.
    previous_ = setFileDialogHandler([this](const FileDialogRequest& r) {
        requests_.push_back(r);
        return answers_.isEmpty() ? QStringList() : answers_.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() { setFileDialogHandler(std::move(previous_)); }

}  // namespace kx::ui
