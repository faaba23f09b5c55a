#pragma once
// The record XASPAGE.PRM (typPageSetupPrm): the marker, the four part flags
// and the 64 books as counted texts, then the 27 page-setup values as typed
// values, one after the other from the record's first byte.

#include "shared/records/RecordFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace kx::xaspage {

inline constexpr int kValueCount = 27;
using PageValues = std::array<records::TypedValue, kValueCount>;

class typPageSetupPrm {
public:
    typPageSetupPrm();

    QString strMarker;
    std::array<QString, 4> strPart;
    QStringList strBook;  // the 64 entries as read, empty ones included
    PageValues values;    // an unreadable value and the ones after it are empty

    // The first `held` bytes of rec are what the file held; a field that
    // reaches past them, and everything after it, reads as empty.
    void read(const QByteArray& rec, int held);
    // Record 1 with the fields written over the bytes as read. Books that
    // CP932 cannot hold whole are left out, and so are books from the end
    // that would push the record past its length. Until setValues, the
    // values go back as the bytes they were read from.
    QByteArray write() const;
    // The values confirmed in the dialog, written as they stand from now on.
    void setValues(const PageValues& confirmed);

private:
    QByteArray rec_;
    QByteArray valueBytes_;  // the typed values as read, byte for byte
    bool confirmed_ = false;
};

}  // namespace kx::xaspage
