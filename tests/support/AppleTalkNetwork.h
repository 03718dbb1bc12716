#pragma once

// A network for the stand-in AppleTalk tool, written by a test into a folder of its own, and what
// the tool kept of its runs there (tools/appletalk/README.md describes both).

#include "TestEnvironment.h"

#include "PlistValue.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class AppleTalkNetwork {
public:
    static constexpr const char *variable = "VARNICK_APPLETALK_NETWORK";

    // The stand-in as the build places it among the application's resources.
    static QString toolPath()
    {
        return TestEnvironment::buildDir() + QStringLiteral("/Varnick.app/Contents/Resources/AppleTalkCommand");
    }

    // A printer of the network, in the form of the network file.
    static PlistDictionary printer(const QString &object, const QString &type, const QString &zone)
    {
        return PlistDictionary{{QStringLiteral("object"), object}, {QStringLiteral("type"), type}, {QStringLiteral("zone"), zone}};
    }
    // A changed answer to a session command ("then": continue, hang, exit).
    static PlistDictionary reply(const QString &command, int occurrence, const QString &bytes,
                                 const QString &then = QStringLiteral("continue"), int delayMilliseconds = 0)
    {
        PlistDictionary entry{{QStringLiteral("command"), command},
                              {QStringLiteral("reply"), bytes},
                              {QStringLiteral("then"), then},
                              {QStringLiteral("delayMilliseconds"), delayMilliseconds}};
        if (occurrence > 0)
            entry.set(QStringLiteral("occurrence"), occurrence);
        return entry;
    }

    // Writes the network and points the tool at it, until the object goes.
    explicit AppleTalkNetwork(PlistDictionary network)
    {
        path_ = folder_.filePath(QStringLiteral("network.plist"));
        const Result<void> written = PropertyList::writeFile(path_, PlistValue(std::move(network)));
        if (!written)
            ADD_FAILURE() << "the network file cannot be written: " << written.error().toStdString();
        qputenv(variable, QFile::encodeName(path_));
    }
    ~AppleTalkNetwork() { qunsetenv(variable); }

    QString sessionsFolder() const { return folder_.filePath(QStringLiteral("sessions")); }
    QString sessionPath(int session, const QString &file) const
    {
        return sessionsFolder() + QStringLiteral("/session-%1/").arg(session) + file;
    }
    QByteArray sessionFile(int session, const QString &file) const { return bytesOf(sessionPath(session, file)); }
    int sessionCount() const
    {
        return int(QDir(sessionsFolder()).entryList({QStringLiteral("session-*")}, QDir::Dirs).size());
    }
    // The runs so far, each as its mode and arguments separated by tabs.
    QStringList runs() const
    {
        return QString::fromUtf8(bytesOf(sessionsFolder() + QStringLiteral("/runs.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int runsOf(const QString &mode) const
    {
        int count = 0;
        for (const QString &run : runs())
            count += run.startsWith(mode + QLatin1Char('\t')) ? 1 : 0;
        return count;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir folder_;
    QString path_;
};
