#include "analysis/steps/rkahead/FRM_RKAHEAD1.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/rkahead/WorkCopy.h"
#include "shared/paths/Paths.h"

namespace kx::rkahead {

FRM_RKAHEAD1::FRM_RKAHEAD1(QWidget* parent)
    : SourceStep(QStringLiteral("RKAHEAD"), QStringLiteral("RKAHEAD1"), QStringLiteral("先頭行の指定"), false,
                 parent) {}

namespace {

// A record that names no source (a damaged parameter file) is one fault,
// told once, at F12, with the file it is in; the preview stays empty.
QString noSourceNamed() {
    return QStringLiteral("パラメータファイルに外部データのファイル名がありません。\r") + paramFilePath();
}

}  // namespace

void FRM_RKAHEAD1::SP_Preview_Load(int i) {
    if (loading()) return;
    const QString source = analysisParam().strSprGaiFnam[i];
    if (source.isEmpty()) {
        showPreview(i, QString());
        return;
    }
    QString result;
    SP_File_Chk(source, result);
    // A source that cannot be read shows no preview; the fault is told once,
    // at F12, where the work file cannot be made of it.
    showPreview(i, result == QStringLiteral("ARI") ? source : QString());
}

QString FRM_RKAHEAD1::makeWorkFile(int i, const typAnalysisParam& record, const QString& target) {
    if (record.strSprGaiFnam[i].isEmpty()) return noSourceNamed();
    return SP_Source_Copy(record.strSprGaiFnam[i], target);
}

}  // namespace kx::rkahead
