// The defined names of a gathered sheet that belong to other sheets of its
// book. A formula may use a name of another sheet through that sheet
// (Sheet1.LocalRange); the sheet copy keeps the name but drops its sheet, so
// that the copy's own name of that text (or none) would be used. Once the
// sheets of a book are gathered, such a formula names the output's copy of
// that sheet again. The engine reads a name of an .xls whose own formula
// uses names so without their sheets, and one using a later name of the
// book through the book itself as an error: a sheet using such a name is
// not gathered.
#include "platform/office/SheetProtection.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <algorithm>
#include <set>

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// One use of a defined name in a formula of the engine's notation.
struct NameUse {
    qsizetype at = 0, length = 0;  // the whole use, the sheet before it included
    QString sheet;                 // the sheet written before the name; empty when none
    bool quoted = false;           // that sheet written in quotes
    QString name;
};

bool partOfName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('\\') || c == QLatin1Char('$') ||
           c == QLatin1Char('.');
}

bool among(const QString& name, const QStringList& names) {
    return names.contains(name, Qt::CaseInsensitive);
}

// Where a text in quotes (' or ") that starts at i ends, past its closing
// quote; its text without the quotes goes to *text.
qsizetype quotedEnd(const QString& f, qsizetype i, QString* text) {
    const QChar quote = f[i];
    for (++i; i < f.size(); ++i) {
        if (f[i] == quote) {
            if (f.mid(i + 1, 1) != QString(quote)) return i + 1;
            ++i;
        }
        if (text) *text += f[i];
    }
    return i;
}

// The uses of the given names (letter case ignored) in a formula; texts in
// quotes, functions and references into other files are no uses.
std::vector<NameUse> nameUses(const QString& f, const QStringList& names) {
    std::vector<NameUse> out;
    bool otherFile = false;  // the reference after '<file>'# is the other file's
    for (qsizetype i = 0; i < f.size();) {
        const qsizetype start = i;
        if (f[i] == QLatin1Char('"')) {
            i = quotedEnd(f, i, nullptr);
            continue;
        }
        if (f[i] == QLatin1Char('#')) {
            otherFile = true;
            ++i;
            continue;
        }
        NameUse use;
        if (f[i] == QLatin1Char('\'') ||
            (f[i] == QLatin1Char('$') && f.mid(i + 1, 1) == QLatin1String("'"))) {
            if (f[i] == QLatin1Char('$')) ++i;
            i = quotedEnd(f, i, &use.sheet);
            use.quoted = true;
            if (f.mid(i, 1) != QLatin1String(".")) continue;  // a file, followed by '#'
            ++i;
        } else if (!partOfName(f[i])) {
            otherFile = false;
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < f.size() && partOfName(f[i]))
            ++i;
        QString run = f.mid(from, i - from);
        const bool skip = otherFile || f.mid(i, 1) == QLatin1String("(");
        otherFile = false;
        if (skip) continue;
        if (!use.quoted) {
            const qsizetype dot = run.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                use.sheet = run.left(dot);
                if (use.sheet.startsWith(QLatin1Char('$'))) use.sheet.remove(0, 1);
                run = run.mid(dot + 1);
            }
        }
        if (run.contains(QLatin1Char('.')) || !among(run, names)) continue;
        use.at = start;
        use.length = i - start;
        use.name = run;
        out.push_back(use);
    }
    return out;
}

Reference<sheet::XNamedRanges> namesOf(const Reference<uno::XInterface>& holder) {
    return Reference<sheet::XNamedRanges>(propsOf(holder)->getPropertyValue(A("NamedRanges")), UNO_QUERY);
}

// Each sheet's own names, by sheet.
std::map<QString, QStringList> sheetNamesOf(const WorkbookState& d) {
    std::map<QString, QStringList> out;
    for (const OUString& sheet : d.sheets()->getElementNames()) {
        const auto names = namesOf(d.sheet(qs(sheet)));
        if (!names.is()) continue;
        for (const OUString& name : names->getElementNames())
            out[qs(sheet)] << qs(name);
    }
    return out;
}

// Each formula of the sheet with its cell.
struct FormulaCell {
    sal_Int32 col = 0, row = 0;
    QString formula;
};

std::vector<FormulaCell> formulaCells(const Reference<sheet::XSpreadsheet>& sheet) {
    std::vector<FormulaCell> out;
    const auto cells = Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                           ->queryContentCells(sheet::CellFlags::FORMULA);
    for (const table::CellRangeAddress& a : cells->getRangeAddresses()) {
        const auto formulas =
            Reference<sheet::XCellRangeFormula>(
                sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW)
                ->getFormulaArray();
        for (sal_Int32 r = 0; r < formulas.getLength(); ++r)
            for (sal_Int32 c = 0; c < formulas[r].getLength(); ++c)
                out.push_back({a.StartColumn + c, a.StartRow + r, qs(formulas[r][c])});
    }
    return out;
}

// A sheet's name as a formula writes it before one of its names.
QString sheetBeforeName(const QString& sheet, bool quoted) {
    const bool plain = !sheet.isEmpty() && !sheet[0].isDigit() &&
                       std::all_of(sheet.begin(), sheet.end(),
                                   [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
    if (plain && !quoted) return sheet;
    QString q = sheet;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A formula of the source that uses names of other sheets through them, and
// the copy's cell it is to be written into.
struct Following {
    FormulaCell copy;
    std::vector<NameUse> uses;      // in the source's formula
    std::vector<NameUse> copyUses;  // the same uses in the copy's formula
};

// The names of the book (and of the sheet, when given) the engine read
// without the sheets of names they use, and the names using them in turn,
// each with the name it was read so for (itself for the first); what each
// name of the book and the sheet holds goes to *contents.
std::map<QString, QString> lostNames(const WorkbookState& from, const QString& sheetName,
                                     std::vector<std::pair<QString, QString>>* contents) {
    std::map<QString, QString> lost;
    if (from.namesLost.empty()) return lost;
    QStringList names;
    for (const xls::LostName& n : from.namesLost) {
        names << n.name;
        lost[n.name] = n.name;
    }
    for (const auto& held : {namesOf(from.doc), sheetName.isEmpty() ? Reference<sheet::XNamedRanges>()
                                                                    : namesOf(from.sheet(sheetName))}) {
        if (!held.is()) continue;
        for (const OUString& name : held->getElementNames())
            contents->emplace_back(
                qs(name),
                qs(Reference<sheet::XNamedRange>(held->getByName(name), UNO_QUERY_THROW)->getContent()));
    }
    for (bool more = true; more;) {
        more = false;
        for (const auto& [name, content] : *contents) {
            if (among(name, names)) continue;
            const auto uses = nameUses(content, names);
            if (uses.empty()) continue;
            for (const auto& [known, root] : lost)
                if (known.compare(uses.front().name, Qt::CaseInsensitive) == 0) lost[name] = root;
            names << name;
            more = true;
        }
    }
    return lost;
}

// Why a sheet cannot be kept whose formulas use (as `use` tells) what a sheet
// that is not gathered holds.
QString notGatheredUse(const QString& use) {
    return use + QStringLiteral("が、そのシートはまとめられていないため、まとめられません。");
}

}  // namespace

QStringList namesReferringTo(const WorkbookState& d, const QString& sheet, const QString& url) {
    std::vector<std::pair<QString, QString>> contents;
    for (const auto& held : {namesOf(d.doc), namesOf(d.sheet(sheet))}) {
        if (!held.is()) continue;
        for (const OUString& name : held->getElementNames())
            contents.emplace_back(
                qs(name),
                qs(Reference<sheet::XNamedRange>(held->getByName(name), UNO_QUERY_THROW)->getContent()));
    }
    const QString mark = QLatin1Char('\'') + url + QStringLiteral("'#");
    QStringList out;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [name, content] : contents) {
            if (among(name, out) || (!content.contains(mark) && nameUses(content, out).empty())) continue;
            out << name;
            more = true;
        }
    }
    return out;
}

bool usesName(const QString& formula, const QStringList& names) {
    return !names.isEmpty() && !nameUses(formula, names).empty();
}

QString lostNameReason(const xls::LostName& name) {
    if (name.usedName.isEmpty()) return QStringLiteral("シート名付きでシートごとの名前を使っている");
    return QStringLiteral("表計算エンジンが正しく読めない形で名前「%1」を使っている").arg(name.usedName);
}

QString lostNameUse(const WorkbookState& from, const QString& source) {
    std::vector<std::pair<QString, QString>> contents;
    const std::map<QString, QString> lost = lostNames(from, source, &contents);
    if (lost.empty()) return {};
    QStringList names;
    for (const auto& [name, root] : lost)
        names << name;
    for (const FormulaCell& cell : formulaCells(from.sheet(source))) {
        const auto uses = nameUses(cell.formula, names);
        if (uses.empty()) continue;
        for (const auto& [name, root] : lost) {
            if (name.compare(uses.front().name, Qt::CaseInsensitive) != 0) continue;
            const auto read = std::find_if(from.namesLost.begin(), from.namesLost.end(),
                                           [&](const xls::LostName& n) { return n.name == root; });
            const QString why =
                lostNameReason(read != from.namesLost.end() ? *read : xls::LostName{root, {}});
            if (root == name) return QStringLiteral("名前「%1」は%2ため、まとめられません。").arg(name, why);
            return QStringLiteral("名前「%1」が使う名前「%2」は%3ため、まとめられません。")
                .arg(name, root, why);
        }
    }
    return {};
}

std::vector<std::pair<QString, QString>> Workbook::followSheetNames(
    Workbook& from, const std::map<QString, QString>& copies) {
    std::vector<std::pair<QString, QString>> refused;
    std::map<QString, std::vector<Following>> pending;  // by the copy's name
    std::map<QString, std::set<QString>> needs;         // the source's sheets each copy's formulas name
    auto refuse = [&](const QString& copy, const QString& why) {
        if (std::none_of(refused.begin(), refused.end(), [&](const auto& r) { return r.first == copy; }))
            refused.emplace_back(copy, why);
    };
    auto isRefused = [&](const QString& copy) {
        return std::any_of(refused.begin(), refused.end(), [&](const auto& r) { return r.first == copy; });
    };
    std::map<QString, QStringList> sheetNames;
    Status st = guarded(session_, QStringLiteral("シートを取り込めません。"),
                        [&] { sheetNames = sheetNamesOf(*from.d_); });
    if (!st) {
        for (const auto& [source, copy] : copies)
            refuse(copy, st.error);
        return refused;
    }
    QStringList all;
    for (const auto& [sheet, names] : sheetNames)
        all << names;
    if (all.isEmpty()) return refused;
    const auto sheetOf = [&](const QString& sheet) {
        for (const auto& [name, names] : sheetNames)
            if (name.compare(sheet, Qt::CaseInsensitive) == 0) return name;
        return QString();
    };

    for (const auto& [source, copy] : copies) {
        st = guarded(session_, QStringLiteral("シートを取り込めません。"), [&] {
            const auto copySheet = d_->sheet(copy);
            for (const FormulaCell& cell : formulaCells(from.d_->sheet(source))) {
                std::vector<NameUse> uses = nameUses(cell.formula, all);
                const bool elsewhere = std::any_of(uses.begin(), uses.end(), [&](const NameUse& u) {
                    const QString named = sheetOf(u.sheet);
                    return !named.isEmpty() && named != source && among(u.name, sheetNames[named]);
                });
                if (!elsewhere) continue;
                Following f{{cell.col, cell.row,
                             qs(Reference<table::XCell>(copySheet->getCellByPosition(cell.col, cell.row))
                                    ->getFormula())},
                            uses,
                            {}};
                f.copyUses = nameUses(f.copy.formula, all);
                if (f.copyUses.size() != uses.size())
                    throw LayerError{QStringLiteral("シートを取り込めません。")};
                if (pending[copy].empty() && !SheetProtectionLift(copySheet).isOpen())
                    throw LayerError{protectedResultsRefusal(source)};
                for (const NameUse& u : uses) {
                    const QString named = sheetOf(u.sheet);
                    if (!named.isEmpty() && named != source && among(u.name, sheetNames[named]))
                        needs[copy].insert(named);
                }
                pending[copy].push_back(f);
            }
        });
        if (!st) refuse(copy, st.error);
    }
    // A copy whose formulas name a sheet not gathered with it (or left out) cannot follow it.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [copy, sheets] : needs) {
            if (isRefused(copy)) continue;
            for (const QString& sheet : sheets) {
                const auto other = copies.find(sheet);
                if (other != copies.end() && !isRefused(other->second)) continue;
                refuse(copy,
                       notGatheredUse(QStringLiteral("数式がシート「%1」の名前を使っています").arg(sheet)));
                more = true;
                break;
            }
        }
    }
    for (const auto& [copy, cells] : pending) {
        if (isRefused(copy)) continue;
        st = guarded(session_, QStringLiteral("シートを取り込めません。"), [&] {
            const auto sheet = d_->sheet(copy);
            SheetProtectionLift lift(sheet);
            for (const Following& f : cells) {
                QString formula = f.copy.formula;
                for (size_t i = f.uses.size(); i-- > 0;) {
                    const NameUse& u = f.uses[i];
                    const QString named = sheetOf(u.sheet);
                    if (named.isEmpty() || !among(u.name, sheetNames[named])) continue;
                    const NameUse& at = f.copyUses[i];
                    formula.replace(at.at, at.length,
                                    sheetBeforeName(copies.at(named), u.quoted) + QLatin1Char('.') + at.name);
                }
                sheet->getCellByPosition(f.copy.col, f.copy.row)->setFormula(ou(formula));
            }
            lift.protectAgain();
        });
        if (!st) refuse(copy, st.error);
    }
    dropLostNames(from);
    return refused;
}

void Workbook::dropLostNames(Workbook& from) {
    guarded(session_, QStringLiteral("シートを取り込めません。"), [&] {
        std::vector<std::pair<QString, QString>> contents;
        const std::map<QString, QString> lost = lostNames(*from.d_, QString(), &contents);
        const auto names = namesOf(d_->doc);
        if (lost.empty() || !names.is()) return;
        QStringList broken;  // all looked at before any goes: the others' texts change with it
        for (const auto& [name, content] : contents) {
            if (!lost.count(name) || !names->hasByName(ou(name))) continue;
            const Reference<sheet::XNamedRange> kept(names->getByName(ou(name)), UNO_QUERY_THROW);
            if (qs(kept->getContent()) == content) broken << name;
        }
        for (const QString& name : broken)
            names->removeByName(ou(name));
    });
}

Status Workbook::dropSheetNames(const QString& sheet) {
    return guarded(session_, QStringLiteral("シートの名前を削除できません。"), [&] {
        const auto names = namesOf(d_->sheet(sheet));
        if (!names.is()) return;
        for (const OUString& name : names->getElementNames())
            names->removeByName(name);
    });
}

std::vector<std::pair<QString, QString>> Workbook::sheetsUsing(const QStringList& leaving) {
    std::vector<std::pair<QString, QString>> out;
    if (leaving.isEmpty()) return out;
    // A check that fails keeps every sheet: the engine's failure shows where it goes on.
    guarded(session_, QStringLiteral("シートを削除できません。"), [&] {
        QStringList gone = leaving;
        // Every name of the book (its scope empty) and of its sheets, with
        // what it holds and the sheet taken out it refers to, once found.
        struct Held {
            QString scope, name, content, refersTo;
        };
        std::vector<Held> held;
        QStringList all;
        const auto take = [&](const Reference<sheet::XNamedRanges>& names, const QString& scope) {
            if (!names.is()) return;
            for (const OUString& name : names->getElementNames()) {
                const Reference<sheet::XNamedRange> range(names->getByName(name), UNO_QUERY_THROW);
                held.push_back({scope, qs(name), qs(range->getContent()), {}});
                all << qs(name);
            }
        };
        take(namesOf(d_->doc), QString());
        QStringList sheets;
        for (const OUString& name : d_->sheets()->getElementNames()) {
            sheets << qs(name);
            take(namesOf(d_->sheet(qs(name))), qs(name));
        }
        const auto sheetOf = [&](const QString& written) {
            for (const QString& name : sheets)
                if (name.compare(written, Qt::CaseInsensitive) == 0) return name;
            return QString();
        };
        // The name a use means in a formula of the scope: the own name of the
        // sheet written before it, else of the scope's sheet, else the book's.
        const auto meant = [&](const NameUse& u, const QString& scope) -> const Held* {
            const QString sheet = u.sheet.isEmpty() ? scope : sheetOf(u.sheet);
            const Held* book = nullptr;
            for (const Held& h : held) {
                if (h.name.compare(u.name, Qt::CaseInsensitive) != 0) continue;
                if (!sheet.isEmpty() && h.scope == sheet) return &h;
                if (h.scope.isEmpty()) book = &h;
            }
            return u.sheet.isEmpty() ? book : nullptr;
        };
        // The sheet taken out that a formula (or a name's content) of the
        // scope uses, and how it uses it; none when it uses none.
        struct Use {
            QString sheet, how;
        };
        const auto usedGone = [&](const QString& f, const QString& scope) -> Use {
            for (const QString& sheet : gone)
                if (namesOwnSheet(f, {sheet}))
                    return {sheet, QStringLiteral("数式がシート「%1」を参照しています").arg(sheet)};
            for (const NameUse& u : nameUses(f, all)) {
                const QString written = sheetOf(u.sheet);
                if (gone.contains(written))
                    return {written, QStringLiteral("数式がシート「%1」の名前を使っています").arg(written)};
                if (const Held* h = meant(u, scope); h && !h->refersTo.isEmpty())
                    return {
                        h->refersTo,
                        QStringLiteral("名前「%1」がシート「%2」を参照しています").arg(h->name, h->refersTo)};
            }
            return {};
        };
        std::map<QString, std::vector<FormulaCell>> cells;
        for (const QString& sheet : sheets)
            if (!gone.contains(sheet)) cells[sheet] = formulaCells(d_->sheet(sheet));
        for (bool more = true; more;) {
            more = false;
            for (Held& h : held) {
                if (!h.refersTo.isEmpty() || gone.contains(h.scope)) continue;
                h.refersTo = usedGone(h.content, h.scope).sheet;
                more = more || !h.refersTo.isEmpty();
            }
            for (const auto& [sheet, formulas] : cells) {
                if (gone.contains(sheet)) continue;
                for (const FormulaCell& cell : formulas) {
                    const Use use = usedGone(cell.formula, sheet);
                    if (use.sheet.isEmpty()) continue;
                    out.emplace_back(sheet, notGatheredUse(use.how));
                    gone << sheet;
                    more = true;
                    break;
                }
            }
        }
        // Named in the order of the book's sheets.
        std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
            return sheets.indexOf(a.first) < sheets.indexOf(b.first);
        });
        // A sheet's own names go with it.
        for (const Held& h : held) {
            if (h.refersTo.isEmpty() || gone.contains(h.scope)) continue;
            const auto names = h.scope.isEmpty() ? namesOf(d_->doc) : namesOf(d_->sheet(h.scope));
            names->removeByName(ou(h.name));
        }
    });
    return out;
}

QString Workbook::lostNameUse(const QString& sheet) const {
    return guardedValue<QString>(session_, [&] { return office::lostNameUse(*d_, sheet); })
        .value_or(QString());
}

}  // namespace kx::office
