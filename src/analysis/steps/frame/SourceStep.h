#pragma once
// What the sheet step and the title-row step share: one area per source
// (path, title check box, preview, and a sheet list where sheets are chosen),
// the loading flag that keeps the filling from making previews, area 2 greyed
// for a single source, and F12 writing the work files first, taking the
// column titles from them and only then handing the record to be written.

#include "analysis/steps/frame/StepScreen.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QTreeWidget;

namespace kx::steps {

// The lines of a source a preview shows.
inline constexpr int kPreviewLines = 30;

struct SourceArea {
    QGroupBox* frame = nullptr;
    QLabel* lblFname = nullptr;
    QListWidget* List1 = nullptr;  // only where sheets are chosen
    QCheckBox* chkSprSentoTt = nullptr;
    QTreeWidget* ListView1 = nullptr;
};

// The column titles of a CSV file's first line into side's titles and count
// of the record, over all 255 entries, so none of an earlier source is left
// above the new count.
void SP_Titles_Take(typAnalysisParam& record, int side, const QString& titleFlag, const QString& path);

class SourceStep : public StepScreen {
    Q_OBJECT
public:
    SourceStep(const QString& programId, const QString& screenId, const QString& title, bool sheetLists,
               QWidget* parent = nullptr);

    std::array<SourceArea, 3> area;  // 1 customer source, 2 purchase source

    void SP_Screen_Fill() override;
    virtual void SP_Screen_FillFile(int i);
    virtual void SP_Preview_Load(int i) = 0;
    StepOutcome SP_Screen_Store(typAnalysisParam& record) override;
    QWidget* firstFocus() const override;

protected:
    bool loading() const { return loading_; }
    // "1" when the area's title box is ticked, else "0".
    QString titleFlag(int i) const;
    // The area's preview and titles from the file; an empty preview when
    // path is empty.
    void showPreview(int i, const QString& path);
    // The choices of the screen beyond the title boxes into the record.
    virtual void storeChoices(typAnalysisParam&) {}
    // Writes source i to its work file (removed before); empty, or the message.
    virtual QString makeWorkFile(int i, const typAnalysisParam& record, const QString& target) = 0;
    // Where the focus goes when source i fails.
    virtual QWidget* areaFocus(int i) const;
    // Before anything is written; a failure stops F12.
    virtual StepOutcome beforeWorkFiles() { return std::nullopt; }

private:
    bool loading_ = false;
};

}  // namespace kx::steps
