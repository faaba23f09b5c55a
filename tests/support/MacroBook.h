#pragma once
// A spreadsheet whose macro proves it ran: a flat ODF spreadsheet written as
// text, with two sheets (the second active) and one Basic module whose sub,
// bound to the document's open event, writes a marker file. And an office
// started directly on a throwaway profile whose macro security is the
// lowest, where that macro does run.

#include "platform/office/OfficeProcesses.h"
#include "platform/office/Session.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>

namespace kx::test {

inline QByteArray xmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Writes the book to path; its macro writes the file marker when it runs.
inline void writeMacroBook(const QString& path, const QString& marker) {
    const QByteArray basic =
        "Sub WriteMarker\n"
        "  Dim n As Integer\n"
        "  n = FreeFile\n"
        "  Open \"" +
        marker.toUtf8() +
        "\" For Output As #n\n"
        "  Print #n, \"ran\"\n"
        "  Close #n\n"
        "End Sub\n";
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\" "
        "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
        "xmlns:ooo=\"http://openoffice.org/2004/office\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:dom=\"http://www.w3.org/2001/xml-events\" "
        "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
        "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
        "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
        "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">Second</config:config-item>"
        "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
        "</office:settings>\n"
        "<office:scripts><office:script script:language=\"ooo:Basic\"><ooo:libraries>"
        "<ooo:library-embedded ooo:name=\"Standard\"><ooo:module ooo:name=\"Marker\"><ooo:source-code>" +
        xmlEscaped(QString::fromUtf8(basic)) +
        "</ooo:source-code></ooo:module></ooo:library-embedded></ooo:libraries></office:script>"
        "<office:event-listeners><script:event-listener script:language=\"ooo:script\" "
        "script:event-name=\"dom:load\" "
        "xlink:href=\"vnd.sun.star.script:Standard.Marker.WriteMarker?language=Basic&amp;location=document\" "
        "xlink:type=\"simple\"/></office:event-listeners></office:scripts>\n"
        "<office:body><office:spreadsheet>"
        "<table:table table:name=\"First\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>one</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"Second\"><table:table-row><table:table-cell/><table:table-cell "
        "office:value-type=\"string\"><text:p>two</text:p></table:table-cell></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document>\n";
    writeBytes(path, text);
}

// Ends every process running on the profile in this folder.
inline void endOfficeOn(const QString& profileFolder) {
    const QString marker = office::privateProfileArgument(profileFolder);
    for (int i = 0; i < 100; ++i) {
        const QList<qint64> left = office::processesWithArgument(marker);
        if (left.isEmpty()) break;
        for (const qint64 p : left)
            ::kill(static_cast<pid_t>(p), SIGKILL);
        QTest::qWait(50);
    }
}

// An office on a throwaway profile whose macro security is the lowest, with
// the book opened from its command line; ended with the object.
class LowSecurityOffice {
public:
    explicit LowSecurityOffice(const QString& book) {
        QDir().mkpath(profile_.path() + QStringLiteral("/user"));
        writeBytes(profile_.path() + QStringLiteral("/user/registrymodifications.xcu"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                   "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                   "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                   "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
                   "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
                   "oor:op=\"fuse\"><value>false</value></prop></item>\n"
                   "</oor:items>\n");
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(office::Session::engineProgram(),
                       {QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                        office::privateProfileArgument(profile_.path()), book});
        process_.waitForStarted();
    }
    ~LowSecurityOffice() {
        endOfficeOn(profile_.path());
        if (process_.state() != QProcess::NotRunning) process_.kill();
        process_.waitForFinished(5000);
    }
    LowSecurityOffice(const LowSecurityOffice&) = delete;
    LowSecurityOffice& operator=(const LowSecurityOffice&) = delete;

    // Waits for the file the book's macro writes for as long as the office
    // works (its processes use processor time), up to three minutes: on a
    // busy machine an office on a fresh profile takes long to come up. One
    // that has done nothing for half a minute without the file never ran it.
    bool macroRan(const QString& marker) const {
        const QString onProfile = office::privateProfileArgument(profile_.path());
        QElapsedTimer total, quiet;
        total.start();
        quiet.start();
        qint64 ticks = -1;
        while (!QFile::exists(marker)) {
            if (total.elapsed() > 180000 || quiet.elapsed() > 30000) return false;
            const qint64 now = office::processorTicks(office::processesWithArgument(onProfile));
            if (now != ticks) {
                ticks = now;
                quiet.start();
            }
            QTest::qWait(200);
        }
        return true;
    }

private:
    QTemporaryDir profile_;
    QProcess process_;
};

// Ends, whatever way the test leaves, the office running on the profile: a
// test never leaves the visible office behind.
class VisibleOfficeEnd {
public:
    explicit VisibleOfficeEnd(QString profileFolder) : profile_(std::move(profileFolder)) {}
    ~VisibleOfficeEnd() { endOfficeOn(QFileInfo(profile_).absoluteFilePath()); }
    VisibleOfficeEnd(const VisibleOfficeEnd&) = delete;
    VisibleOfficeEnd& operator=(const VisibleOfficeEnd&) = delete;

private:
    QString profile_;
};

}  // namespace kx::test
