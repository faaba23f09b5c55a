/*
 * Maps the XASNOMC record to and from the screen: the name box at offset 0, then the recent books
 * in fixed blank-padded CP932 slots.
 */
#include "tools/xasnomc/MacroOffPrm.h"

#include "platform/codec/Cp932.h"
#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"
#include "tools/frame/ToolRecord.h"

namespace kx::xasnomc {

namespace {

// Slot 0 is the name box, so slot 1 starts at 255 and slot 96 at 24480.
int slotOffset(int slot) { return kFieldWidth * slot; }

// A field stored whole, or blank: never cut or with "?" in place of a character.
void setField(QByteArray& rec, int offset, const QString& text) {
    records::setFixedText(rec, offset, kFieldWidth, tools::fitsField(text, kFieldWidth) ? text : QString());
}

}  // namespace

MacroOffScreen readMacroOffPrm(const QByteArray& rec) {
    MacroOffScreen screen;
    // A field that does not decode leaves curBook empty.
    const auto box = codec::cp932::decode(QByteArrayView(rec).sliced(kCurBookOffset, kFieldWidth));
    if (box) screen.curBook = SP_Trim(*box);
    screen.recent = tools::readBookEntries(rec, slotOffset(1), kRecentSlots, kFieldWidth);
    return screen;
}

void writeMacroOffPrm(QByteArray& rec, const QString& boxText, const QStringList& list) {
    setField(rec, kCurBookOffset, boxText);
    // Every slot is blanked first so no entry from the old record survives past the end of the new
    // list.
    for (int slot = 1; slot <= kRecentSlots; ++slot)
        setField(rec, slotOffset(slot), QString());
    const QString current = SP_Trim(boxText);
    // Entries go to slots 2 to 96, so at most 95 are kept, and an entry equal to the current book
    // leaves its slot blank. Example: list B, A, C with current A gives slots A, B, blank, C,
    // which read back as A, B, C.
    for (int i = 1; i <= list.size() && i <= kRecentSlots - 1; ++i) {
        if (list[i - 1] != current) setField(rec, slotOffset(i + 1), list[i - 1]);
    }
    setField(rec, slotOffset(1), current);
}

}  // namespace kx::xasnomc
