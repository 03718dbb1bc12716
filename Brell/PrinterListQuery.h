#pragma once

#include "DestinationInfo.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

class HttpTransferAbort;
class QThread;

// One question to a print server for its printer list ("VN_GETPRINTERLIST"), asked on a worker
// thread of its own with the given record as destination, so that the record's proxy applies.
// `finished` comes on the main thread once the worker has ended, unless the query was abandoned
// first: then the transfer is aborted and nothing is reported, ever.
//
// The object lives on the main thread; the worker touches only its copy of the record and the
// outcome, which is read after `finished`. Destroying the object abandons the query and waits
// for the (aborted) worker.
class PrinterListQuery : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        // The CGI URL of the record's server address; none when the address forms no URL.
        std::optional<QUrl> url;
        // Whether the server answered at all (status 200 and a reply).
        bool replied = false;
        // The reply's `Y_PRINTER` as received; none without a reply or without that key.
        std::optional<QString> printers;
        // What the query raised, for the main thread to show.
        std::exception_ptr failure;
    };

    explicit PrinterListQuery(const DestinationInfo &destination, QObject *parent = nullptr);
    ~PrinterListQuery() override;

    void start();
    bool isRunning() const;
    // Aborts the transfer; `finished` is not emitted and the object deletes itself once its
    // worker has ended.
    void abandon();
    // Valid after `finished`.
    const Outcome &outcome() const { return outcome_; }

    // The printer names of a `Y_PRINTER` value: the text split at "/", each piece without its
    // leading white space and cut at its first carriage return; empty pieces are left out.
    static QStringList _parsePrinters(const QString &printers);
    // Whether the name begins with one of the product's printer-name prefixes; false without any.
    static bool _checkName(const QString &name, const QStringList &prefixes);

signals:
    void finished();

private:
    void _threadProc();
    void threadDidExit();

    DestinationInfo destination_;
    Outcome outcome_;
    std::shared_ptr<HttpTransferAbort> abort_;
    std::unique_ptr<QThread> thread_;
    bool abandoned_ = false;
};
