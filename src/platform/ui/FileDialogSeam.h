#pragma once
// Every file dialog of the suite goes through here, as every message box goes
// through the message seam. The product shows a QFileDialog; tests install a
// handler that reads the request and gives the chosen files or a cancel.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace kx::ui {

enum class FileDialogKind { OpenOne, OpenMany, Save };

// One entry of a filter: the text the user sees and its wildcard pattern
// ("*.xls"; several joined by ";"). Patterns match either letter case.
struct FileFilter {
    QString label;
    QString pattern;
    bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OpenOne;
    QString title;
    QList<FileFilter> filters;
    QString folder;
    QString fileName;
    QString defaultSuffix;  // without the point
};

// The chosen files as full paths; empty when the user cancelled.
using FileDialogHandler = std::function<QStringList(const FileDialogRequest&)>;

QStringList showFileDialog(const FileDialogRequest& request);

// Replaces the handler (nullptr restores the Qt dialog); returns the old one.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// The Qt dialog the product shows for a request, not yet shown.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);

// "(*.xls)|*.xls|全て|*.*" as label and pattern pairs.
QList<FileFilter> filtersFromText(const QString& text);

// A wildcard pattern that matches either letter case: "*.XLS" -> "*.[xX][lL][sS]".
QString anyCasePattern(const QString& pattern);

// A handler for tests: records every request and answers from a queue
// (cancel once the queue is empty). Installs itself while it lives.
class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void choose(const QStringList& paths) { answers_.push_back(paths); }
    void cancel() { answers_.push_back({}); }
    const QList<FileDialogRequest>& requests() const { return requests_; }

private:
    QList<FileDialogRequest> requests_;
    QList<QStringList> answers_;
    FileDialogHandler previous_;
};

}  // namespace kx::ui
