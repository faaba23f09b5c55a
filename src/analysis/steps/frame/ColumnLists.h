#pragma once
// The extra columns of the customer list, chosen among the titles of data
// source 1, on the output screens of the setting steps: the choice without
// windows (ColumnChoice) and the pair of lists with their four buttons
// (ColumnLists). Titles are compared exactly, character by character.

#include "analysis/params/AnalysisParam.h"
#include "analysis/steps/frame/StepScreen.h"
#include "shared/ui/Twips.h"

#include <QObject>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kx::steps {

class ColumnChoice {
public:
    // The titles of source 1 in file order; each that equals one of the
    // stored titles (never past entry 100) is chosen, in file order.
    void load(const typAnalysisParam& p);

    const QStringList& allTitles() const { return all_; }
    const QStringList& chosen() const { return chosen_; }
    // The titles of the file, in its order, that equal no chosen title.
    const QStringList& available() const { return available_; }

    void SP_Column_Add(const QString& title);  // at the end of the chosen ones
    void SP_Column_Remove(int row);            // row of the chosen list
    void SP_Column_AddAll();                   // every title, file order
    void clearChosen();
    void SP_Column_Rebuild();

    // The record holds at most this many chosen columns.
    bool fitsRecord() const { return chosen_.size() <= kParamOutCols; }
    // The chosen titles with their positions in source 1 ("0" for a title
    // not found). clearAllFirst empties entries 1 .. 100 first; without it the
    // entries past the new count keep what they held. Never past entry 100.
    void store(typAnalysisParam& p, bool clearAllFirst) const;

private:
    QStringList all_, chosen_, available_;
};

// Where the controls stand inside their frame (twips).
struct ColumnListsPlaces {
    ui::TwipsRect label3{60, 630, 0, 0};
    ui::TwipsRect available{30, 900, 3945, 6780};
    ui::TwipsRect allSet{4290, 1410, 900, 375};
    ui::TwipsRect add{4290, 1815, 900, 375};
    ui::TwipsRect remove{4290, 2220, 900, 375};
    ui::TwipsRect allClear{4290, 2625, 900, 375};
    ui::TwipsRect hint{4005, 3270, 1320, 1200};
    ui::TwipsRect arrow{4470, 930, 480, 480};
    ui::TwipsRect label11{5340, 630, 0, 0};
    ui::TwipsRect chosen{5340, 900, 3945, 6780};
};

class ColumnLists : public QObject {
    Q_OBJECT
public:
    ColumnLists(QWidget* frame, const ColumnListsPlaces& places = {});

    QLabel* Label3;
    QListWidget* List1_1;  // available titles
    QListWidget* List1_2;  // chosen titles, in output order
    QPushButton* cmdAllSet;
    QPushButton* cmdM2KSen;
    QPushButton* cmdK2MSen;
    QPushButton* cmdAllCLEAR;
    QLabel* Label1_0;
    QLabel* Image1;
    QLabel* Label1_1;

    ColumnChoice& choice() { return choice_; }
    const ColumnChoice& choice() const { return choice_; }

    void load(const typAnalysisParam& p);
    // "選択されていません" when nothing is selected in the list it moves from.
    void SP_Column_Add();
    void SP_Column_Remove();
    void SP_Column_AddAll();
    void clearChosen();
    // F12's refusal of more chosen columns than the record holds.
    StepOutcome SP_Count_Check() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    ColumnChoice choice_;
};

}  // namespace kx::steps
