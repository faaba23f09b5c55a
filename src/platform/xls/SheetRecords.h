#pragma once
// What the engine does not keep of the records of each sheet of an .xls.

#include "platform/xls/Records.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace kx::xls {

// The sheets of an .xls (its workbook stream) set to landscape whose page
// setup says that no printer's values are stored with it. The workbook
// program keeps their orientation; the engine takes it for unknown with the
// printer's values and loads them portrait. Empty for a stream that is no
// plain BIFF8 workbook (encrypted books included).
QStringList landscapeWithoutPrinter(const QByteArray& stream);

// The header's and the footer's distance from the edge of the paper, in
// inches, that the page setup of the named sheet holds. The engine loads a
// band without text as no band at all and so loses its margin. Nothing for a
// sheet without a page setup or a stream that is no plain BIFF8 workbook.
struct BandMargins {
    double header = 0, footer = 0;
};
std::optional<BandMargins> bandMargins(const QByteArray& stream, const QString& sheet);

// The engine knows no very hidden sheets (it writes them hidden) and has no
// draft or black-and-white printing or print quality. The workbook stream
// `written` with each sheet of `sources` very hidden where its source has it
// so, and with the draft and black-and-white printing and print quality of
// its source. Empty for a stream that is no plain BIFF8 workbook.
QByteArray streamWithSheetRecordsKept(QByteArray written, const SheetSources& sources,
                                      bool* changed = nullptr);

}  // namespace kx::xls
