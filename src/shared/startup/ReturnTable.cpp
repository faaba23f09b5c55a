/*
 * Keeps MODORI.DAT as one fixed record of slots, each pairing a started program's id with the id
 * to return to. Every operation reads the whole record, edits it in memory and writes it back
 * whole, so set and clear leave the file alone when the read fails or no slot is found. Ids are
 * padded or cut to kIdWidth by padId and matched byte for byte by findRun. The SP_Modori wrappers
 * only pick the folder from SysCm.
 */
#include "shared/startup/ReturnTable.h"

#include "shared/records/RecordFile.h"
#include "shared/startup/SysCm.h"
#include "shared/text/TextHelpers.h"

#include <algorithm>
#include <optional>

namespace kx {
namespace startup::modori {
namespace {

QString pathIn(const QString& folder) { return folder + QStringLiteral("MODORI.DAT"); }

// "AB" becomes "AB" followed by six blanks; a ten-character id keeps only its first eight
// characters.
QString padId(const QString& id) { return (id + QString(kIdWidth, QChar(' '))).left(kIdWidth); }

// The id as it is stored, so that the lookup compares what the file holds.
QByteArray storedId(const QString& id) {
    QByteArray b(kIdWidth, ' ');
    records::setFixedText(b, 0, kIdWidth, padId(id));
    return b;
}

// Slot 2 has its state at byte 6, its caller id at 784 and its started id at 2832.
int stateAt(int slot) { return kStateOffset + kStateWidth * slot; }
int retAt(int slot) { return kRetOffset + kIdWidth * slot; }
int runAt(int slot) { return kRunOffset + kIdWidth * slot; }

// A missing table reads as one whose slots are all free (blank).
std::optional<QByteArray> readTable(const QString& folder) {
    QByteArray rec;
    if (folder.isEmpty()) return std::nullopt;
    if (records::readRecord(pathIn(folder), kLength, rec, ' ') == records::ReadResult::Unreadable)
        return std::nullopt;
    return rec;
}

// Gives the first slot whose started id matches, or -1 when none does; the slot state is not
// looked at.
int findRun(const QByteArray& rec, const QString& id) {
    const QByteArray key = storedId(id);
    for (int i = 0; i < kSlots; ++i)
        if (QByteArrayView(rec).sliced(runAt(i), kIdWidth) == key) return i;
    return -1;
}

}  // namespace

bool set(const QString& folder, const QString& returnId, const QString& startedId) {
    auto rec = readTable(folder);
    if (!rec) return false;
    int slot = findRun(*rec, startedId);
    // Runs only when startedId has no slot yet and takes the first slot whose state is not YUK, so
    // a slot blanked by clear is reused.
    for (int i = 0; slot < 0 && i < kSlots; ++i)
        if (records::fixedText(*rec, stateAt(i), kStateWidth) != QLatin1String("YUK")) slot = i;
    if (slot < 0) return false;  // every slot holds another program: leave the table as it is
    records::setFixedText(*rec, stateAt(slot), kStateWidth, u"YUK");
    records::setFixedText(*rec, retAt(slot), kIdWidth, padId(returnId));
    records::setFixedText(*rec, runAt(slot), kIdWidth, padId(startedId));
    return records::writeRecord(pathIn(folder), *rec);
}

QString get(const QString& folder, const QString& ownId) {
    const auto rec = readTable(folder);
    if (!rec) return {};
    const int slot = findRun(*rec, ownId);
    return slot < 0 ? QString() : SP_Trim(records::fixedText(*rec, retAt(slot), kIdWidth));
}

bool clear(const QString& folder) {
    auto rec = readTable(folder);
    if (!rec) return false;
    std::fill(rec->begin(), rec->end(), ' ');
    return records::writeRecord(pathIn(folder), *rec);
}

}  // namespace startup::modori

bool SP_Modori_Set(const QString& returnId, const QString& startedId) {
    return startup::modori::set(SysCm::strDataFolder, returnId, startedId);
}
bool SP_Modori_SetXas(const QString& returnId, const QString& startedId) {
    return startup::modori::set(SysCm::strXasFolder, returnId, startedId);
}
void SP_Modori_Get(const QString& ownId, QString& result) {
    result = startup::modori::get(SysCm::strDataFolder, ownId);
}
bool SP_Modori_Clear() { return startup::modori::clear(SysCm::strDataFolder); }

}  // namespace kx
