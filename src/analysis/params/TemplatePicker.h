#pragma once
// The template picker: a modal dialog listing the templates of one kind in
// the data folder, to choose one to load or a name to save under. It never
// reads or writes a template itself; the caller does, with the path it returns.

#include "analysis/params/TemplateList.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace kx {

namespace controls {
class ImText;
}

class FRM_TEMPLATE : public QDialog {
    Q_OBJECT
public:
    // The one picker of the program run: made at its first use and afterwards
    // only hidden, so the name and the narrowing words are kept between uses.
    static FRM_TEMPLATE& instance();

    // Readies the picker for one use: mode "RED" loads only, "WRT" saves
    // only, anything else allows both; kind is the extension.
    void prepare(const QString& mode, const QString& kind, const QString& folder);

    const TemplateList& list() const { return list_; }

    // Escape, the ESC button and closing the window by its frame all cancel.
    void reject() override;

    QLabel* Label1;
    QListWidget* List1;
    QLabel* lblSyoMODE;
    controls::ImText* txtSyosiki;
    QPushButton* cmdF1;
    QPushButton* cmdF2;
    QPushButton* cmdF4;
    QPushButton* cmdF6;
    QPushButton* cmdF8;
    QPushButton* cmdESC;
    QLabel* Label2;
    controls::ImText* txtGrepMoji;
    controls::ImText* txtGrepMoji2;
    QRadioButton* optNasi;
    QRadioButton* optAnd;
    QRadioButton* optOr;
    QPushButton* cmdGrepOn;
    QPushButton* cmdGrepOff;
    QLabel* Label3;

private:
    explicit FRM_TEMPLATE(QWidget* parent = nullptr);
    void refreshList();
    void follow(TemplateList::Next next);
    void onLineClicked(QListWidgetItem* item);
    void onLineDoubleClicked(QListWidgetItem* item);

    TemplateList list_;
};

// Shows the picker modally. status becomes "RE" (load), "WR" (save) or "NG"
// (nothing chosen); unless it is "NG", name is the chosen template name and
// path the data folder, the name, "." and the kind. On "NG" path and name
// are left as they were.
void SP_TemPlate_Syori(const QString& mode, const QString& kind, QString& path, QString& name,
                       QString& status);

}  // namespace kx
