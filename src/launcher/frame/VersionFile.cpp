/*
 * Reads the version file's lines and splits them into the trimmed first line and the lines after
 * it.
 */
#include "launcher/frame/VersionFile.h"

#include "shared/io/TextFiles.h"

namespace kx::launcher {
namespace {

// Only the half-width blank: a full-width one belongs to the text.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

VersionFile readVersionFile(const QString& path, int maxFurther) {
    VersionFile v;
    const auto lines = io::readCp932Lines(path, io::LineRule::Plain);
    if (!lines || lines->isEmpty()) return v;
    v.versionLine = trimBlanks(lines->first());
    // With three lines read, furtherLines holds the two after the first; lines beyond maxFurther
    // are cut off.
    v.furtherLines = lines->mid(1, maxFurther);
    return v;
}

}  // namespace kx::launcher
