#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The print-server simulator of the build tree, run as a child process for one test (or one
// benchmark) with a jobs folder of its own. Ends the process when destroyed.
class PrintServerProcess {
public:
    // `listen` is ADDRESS:PORT; port 0 takes a free one, so parallel tests never collide.
    explicit PrintServerProcess(QStringList extraArguments = {}, QString listen = QStringLiteral("127.0.0.1:0"));
    ~PrintServerProcess();

    // The simulator in the build tree (VARNICK_BUILD_DIR, else the current folder).
    static QString executable(const QString &buildDir);

    // Starts it and waits until it says where it listens; false (see errorText) otherwise.
    bool start(const QString &buildDir);
    QString errorText() const { return error_; }
    QString host() const { return host_; }
    quint16 port() const { return port_; }
    // Whether the resource-list service listens on port 8888 of host() (it does not when that
    // port was taken on the address).
    bool servesResourceLists() const { return servesResourceLists_; }
    QString jobsFolder() const { return jobs_.path(); }

    // The requests it received, one line each ("VN_IMAGE\tX_SESSION=1\t..."), in order.
    QStringList requestLog() const;
    // The command of each request, in order.
    QStringList commands() const;
    // A finished job's file ("ticket", "printer", "document"); empty text when absent.
    QString finishedJobPath(int session, const QString &file) const;
    // The sessions of the finished jobs, ascending.
    QList<int> finishedSessions() const;

private:
    QStringList arguments_;
    QString listen_;
    QTemporaryDir jobs_;
    QProcess process_;
    QString host_;
    quint16 port_ = 0;
    bool servesResourceLists_ = false;
    QString error_;
};
