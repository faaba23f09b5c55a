#include "launcher/rkagate/Sub_PASID_LV0.h"

#include "launcher/common/SuiteSettings.h"
#include "platform/codec/Cp932.h"
#include "shared/csv/CsvSplit.h"
#include "shared/io/TextFiles.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/text/TextHelpers.h"

#include <crypt.h>
#include <cstring>
#include <memory>

namespace kx::rkagate {
namespace {

constexpr int kMaxLines = 999;
const QString kMasterLevel = QStringLiteral("2");

// A comparison whose time does not tell how many leading bytes agree.
bool sameBytes(const char* a, const char* b) {
    const size_t n = std::strlen(a);
    if (n != std::strlen(b)) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isHash(const QByteArray& stored) {
    if (!stored.startsWith('$')) return false;
    const int salt = crypt_checksalt(stored.constData());
    return salt == CRYPT_SALT_OK || salt == CRYPT_SALT_METHOD_LEGACY;
}

}  // namespace

bool passwordMatches(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    const QByteArray setting = stored.toUtf8();
    if (!isHash(setting)) return stored.toUpper() == typed.toUpper();
    auto data = std::make_unique<crypt_data>();
    const QByteArray phrase = typed.toUpper().toUtf8();
    const char* hash = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    const bool same = hash && sameBytes(hash, setting.constData());
    // The typed password is in the buffer; it goes with it.
    explicit_bzero(data.get(), sizeof(crypt_data));
    return same;
}

PasIdList SP_PasId_Read() {
    PasIdList list;
    const std::optional<QByteArray> bytes =
        io::readWholeFile(launch::suiteProgramFolder() + QStringLiteral("S1PASID.DAT"));
    if (!bytes) return list;
    const std::vector<QByteArrayView> lines = io::splitLines(*bytes, io::LineRule::Csv);
    QStringList fields;
    for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i) {
        SP_Csv_Split(cp932::decodeLossy(lines[i]), fields, 4);
        while (fields.size() < 4)
            fields << QString();
        const QString id = trimHalfWidth(fields[1]);
        if (id.isEmpty()) continue;
        list.level << trimHalfWidth(fields[0]);
        list.id << id;
        list.password << trimHalfWidth(fields[2]);
        list.extra << trimHalfWidth(fields[3]);
        ++list.count;
    }
    return list;
}

QString SP_PasId_Check(const QString& id, const QString& password, QString* level) {
    const QString typedId = trimHalfWidth(id).toUpper();
    const QString typed = trimHalfWidth(password);
    if (passwordMatches(launcher::loginMaster(), typed)) {
        if (level) *level = kMasterLevel;
        return QStringLiteral("OK");
    }
    const PasIdList list = SP_PasId_Read();
    if (list.count == 0) return kNoPasswordFile;
    for (int i = 0; i < list.count; ++i) {
        if (list.id[i].toUpper() != typedId) continue;
        if (!passwordMatches(list.password[i], typed)) return kWrongPassword;
        if (level) *level = list.level[i];
        return QStringLiteral("OK");
    }
    return kUnknownId;
}

}  // namespace kx::rkagate
