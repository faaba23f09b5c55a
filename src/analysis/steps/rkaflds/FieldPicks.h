#pragma once
// What the field step does without its window: the entries chosen in its
// lists checked, stored into the record, and found again for a new start.

#include "analysis/params/AnalysisParam.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kx::rkaflds {

// The entry chosen in one list: its position among the titles (1 .. n), or 0
// for no selection and the empty entry; and its text.
struct Pick {
    int position = 0;
    QString name;
};

struct FieldPicks {
    std::array<std::array<Pick, 3>, 3> keys;  // [file 1..2][key row 0..2]
    Pick amount;                              // the amount, or the unit price
    Pick quantity;
    Pick date;
    bool unitTimesQuantity = false;  // "単価×数量指定"
};

// The first fault of the picks: its message and the objectName of the list
// that gets the focus.
struct PickFault {
    QString message;
    QString focus;
};

// The side whose titles the amount, quantity and date lists offer: file 1
// when customers and purchases are one file, else file 2.
int amountSide(const typAnalysisParam& p);
bool twoFiles(const typAnalysisParam& p);

// The name of list `row` (0..2) of key file `file`, as the screen names it.
QString keyListName(int file, int row);

// The checks in their order; nothing when the picks can be stored.
std::optional<PickFault> SP_Picks_Check(const FieldPicks& picks, bool twoFiles, const QString& kind);

// The picks into the record: names as chosen, positions of the entries
// chosen ("0" for none or an empty name); the keys of file 2 only with two
// files, the date only in an RFM analysis ("2").
void SP_Picks_Store(const FieldPicks& picks, typAnalysisParam& record, const QString& kind);

// The entry (0-based) of titles to preselect for a stored name and position:
// the one at the position when its title is the name, else the first with
// that title; -1 when none has it.
int SP_Pick_Find(const QStringList& titles, const QString& name, int position);

}  // namespace kx::rkaflds
