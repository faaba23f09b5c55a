/*
 * Prepares the sample trial. It copies the two sample workbooks from the program folder into the
 * documents folder as ".XLS" files, then reads the kind's sample parameter file into a copy of p.
 * It points that copy's two sources and its result book at the documents folder and only then
 * assigns it to p. Each failure returns its message before p is touched.
 */
#include "analysis/steps/rkadfmt/SampleTrial.h"

#include "analysis/params/ParamFile.h"
#include "platform/io/WholeFile.h"
#include "shared/io/TextFiles.h"
#include "shared/paths/Paths.h"

namespace kx::rkadfmt {

namespace {

QString missing(const QString& what) {
    return QStringLiteral("実行に必要な ") + what + QStringLiteral(" がありません");
}

// The workbook beside the programs copied to "<name>.XLS" in the documents folder.
bool copySample(const QString& programFolder, const QString& documents, const QString& name, QString& copy) {
    // An empty documents folder fails before any read, so the caller reports this workbook as
    // missing.
    if (documents.isEmpty()) return false;
    const auto bytes = io::readWholeFile(programFolder + name + QStringLiteral(".exl"));
    // copy is set even when the read or the write fails; the caller uses it only after a success.
    copy = documents + QChar('/') + name + QStringLiteral(".XLS");
    return bytes && io::writeWholeFile(copy, *bytes);
}

}  // namespace

QString SP_Sample_Prepare(const QString& programFolder, const QString& kind, typAnalysisParam& p) {
    const QString documents = ensureDocumentsFolder();
    QString customers, purchases;
    if (!copySample(programFolder, documents, params::kSampleCustomers, customers))
        return missing(params::kSampleCustomers);
    if (!copySample(programFolder, documents, params::kSamplePurchases, purchases))
        return missing(params::kSamplePurchases);
    // The read goes into a copy, so a failed read or any later return leaves p as it was.
    typAnalysisParam sample = p;
    QString path = programFolder + params::sampleParamFileName(kind);
    QString result;
    SP_FileIo_Syori(QStringLiteral("RED"), path, result, sample);
    if (result != QStringLiteral("OK")) return QStringLiteral("実行に必要な サンプルパラメータがありません");
    sample.strSprParmNam = QStringLiteral("サンプル");
    // Source 1 is the customers book and source 2 the purchases book.
    sample.strSprGaiFnam[1] = customers;
    sample.strSprGaiFnam[2] = purchases;
    sample.strSprOutBokN = documents + QChar('/') + kSampleResult;
    p = sample;
    return {};
}

}  // namespace kx::rkadfmt
