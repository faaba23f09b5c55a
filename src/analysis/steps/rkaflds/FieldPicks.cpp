/*
 * Holds the field step's rules apart from any widget. It decides which file holds the amount and
 * checks picks in a fixed order, each fault naming the list to focus. It stores names with their
 * column positions and finds a stored pick again among titles.
 */
#include "analysis/steps/rkaflds/FieldPicks.h"

#include "analysis/params/Blanks.h"

namespace kx::rkaflds {
namespace {

const QString kAskKey = QStringLiteral("キーを指定してください");
const QString kAsk = QStringLiteral("指定してください");

// A name made only of half-width blanks counts as unpicked.
bool empty(const Pick& p) { return trimHalfWidthBlanks(p.name).isEmpty(); }

// An empty name is never a column, whatever entry carried it.
int positionOf(const Pick& p) { return p.name.isEmpty() ? 0 : p.position; }

}  // namespace

// Any value but "1" puts the amount in file 2, while twoFiles is true only for "2".
int amountSide(const typAnalysisParam& p) { return p.strSprKobSyKb == QStringLiteral("1") ? 1 : 2; }

bool twoFiles(const typAnalysisParam& p) { return p.strSprKobSyKb == QStringLiteral("2"); }

// File 2, row 0 gives "cmbKtKeyD1_2", the object name the screen gives that list.
QString keyListName(int file, int row) { return QStringLiteral("cmbKtKeyD%1_%2").arg(row + 1).arg(file); }

std::optional<PickFault> SP_Picks_Check(const FieldPicks& picks, bool two, const QString& kind) {
    const auto& left = picks.keys[1];
    // File 1 needs at least one key row; the check runs before any amount check.
    if (empty(left[0]) && empty(left[1]) && empty(left[2])) return PickFault{kAskKey, keyListName(1, 0)};
    if (two) {
        // Each key row in use names a column on both sides.
        for (int row = 0; row < 3; ++row) {
            const bool l = empty(left[row]), r = empty(picks.keys[2][row]);
            // A row picked on the left only focuses file 2's list for that row, and a row picked
            // on the right only focuses file 1's.
            if (l != r) return PickFault{kAsk, keyListName(l ? 1 : 2, row)};
        }
    }
    if (empty(picks.amount)) return PickFault{kAsk, QStringLiteral("cmbRetSi20")};
    if (picks.unitTimesQuantity && empty(picks.quantity))
        return PickFault{kAsk, QStringLiteral("cmbRetSi30")};
    if (kind == QStringLiteral("2") && empty(picks.date))
        return PickFault{kAsk, QStringLiteral("cmbRfmHizk")};
    return std::nullopt;
}

void SP_Picks_Store(const FieldPicks& picks, typAnalysisParam& record, const QString& kind) {
    record.strSprRetSi20 = picks.amount.name;
    record.intSprRetSi20 = QString::number(positionOf(picks.amount));
    // In single-amount mode the quantity is stored as an empty name with position 0.
    const Pick quantity = picks.unitTimesQuantity ? picks.quantity : Pick{};
    record.strSprRetSi30 = quantity.name;
    record.intSprRetSi30 = QString::number(positionOf(quantity));
    // File 2's keys are written only for two files; otherwise the record keeps what it held.
    for (int file = 1; file <= (twoFiles(record) ? 2 : 1); ++file) {
        const auto& k = picks.keys[static_cast<std::size_t>(file)];
        record.strSprKtKeyD1[file] = k[0].name;
        record.strSprKtKeyD2[file] = k[1].name;
        record.strSprKtKeyD3[file] = k[2].name;
        record.intSprKtKeyD1[file] = QString::number(positionOf(k[0]));
        record.intSprKtKeyD2[file] = QString::number(positionOf(k[1]));
        record.intSprKtKeyD3[file] = QString::number(positionOf(k[2]));
    }
    // The date is written only for kind "2"; other kinds keep the stored date.
    if (kind == QStringLiteral("2")) {
        record.strRfmRfmHizk = picks.date.name;
        record.intRfmRfmHizk = static_cast<std::int16_t>(positionOf(picks.date));
    }
}

// The stored position wins when its title still has the name, so duplicate titles find the stored
// column again. Otherwise the first title with that name is used, or -1 when none has it. With
// titles {"A","B","A"} and name "A", position 3 gives index 2 and position 2 gives index 0.
int SP_Pick_Find(const QStringList& titles, const QString& name, int position) {
    if (position >= 1 && position <= titles.size() && titles[position - 1] == name) return position - 1;
    return static_cast<int>(titles.indexOf(name));
}

}  // namespace kx::rkaflds
