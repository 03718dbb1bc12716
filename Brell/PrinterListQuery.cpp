/*
 * Fetches the printer list on a worker thread and hands the result over when that thread ends.
 * start launches _threadProc, which fills outcome_; the thread's end queues threadDidExit, which
 * emits finished or, after abandon, deletes the object. outcome_ has no lock, so it must not be
 * read before finished.
 */
#include "PrinterListQuery.h"

#include "HttpTransferAbort.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <QThread>

PrinterListQuery::PrinterListQuery(const DestinationInfo &destination, QObject *parent)
    : QObject(parent), destination_(destination), abort_(std::make_shared<HttpTransferAbort>())
{
}

PrinterListQuery::~PrinterListQuery()
{
    // The abort must precede the wait, which could otherwise last as long as the transfer.
    abort_->close();
    if (thread_)
        thread_->wait();
}

void PrinterListQuery::start()
{
    // thread_ is never reset, so an object asks once; a second start does nothing.
    if (thread_)
        return;
    thread_.reset(QThread::create([this] { _threadProc(); }));
    thread_->setObjectName(QStringLiteral("GetPrinterListThread"));
    connect(thread_.get(), &QThread::finished, this, &PrinterListQuery::threadDidExit, Qt::QueuedConnection);
    thread_->start();
}

bool PrinterListQuery::isRunning() const
{
    return thread_ && !thread_->isFinished();
}

void PrinterListQuery::abandon()
{
    // Set first, so a threadDidExit already queued stays silent.
    abandoned_ = true;
    abort_->close();
    if (!isRunning())
        deleteLater();
}

void PrinterListQuery::_threadProc()
{
    try {
        outcome_.url = VarnickHttpCmdExtensionMethods::varnickCgiUrl(destination_.nbpZone(), &destination_);
        if (!outcome_.url)
            return;
        HttpExchangeControl control;
        control.abort = abort_;
        const std::optional<HttpReply> reply = VarnickHttpCmdExtensionMethods::sendRequest(
            VarnickHttpCmdExtensionMethods::getPrinterListCommand(), *outcome_.url, &destination_, nullptr, control);
        outcome_.replied = reply.has_value();
        if (reply && reply->contains(QStringLiteral("Y_PRINTER")))
            outcome_.printers = reply->value(QStringLiteral("Y_PRINTER"));
    } catch (...) {
        // An exception leaving the thread function would end the program.
        outcome_.failure = std::current_exception();
    }
}

void PrinterListQuery::threadDidExit()
{
    if (abandoned_) {
        deleteLater();
        return;
    }
    emit finished();
}

QStringList PrinterListQuery::_parsePrinters(const QString &printers)
{
    QStringList names;
    // "A/ B\rx//" gives A and B: the leading space, the text from the carriage return on and the
    // empty pieces are dropped. Trailing spaces stay.
    for (const QString &piece : printers.split(u'/')) {
        qsizetype start = 0;
        while (start < piece.size() && piece.at(start).isSpace())
            ++start;
        QString name = piece.mid(start);
        const qsizetype carriageReturn = name.indexOf(u'\r');
        if (carriageReturn >= 0)
            name.truncate(carriageReturn);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool PrinterListQuery::_checkName(const QString &name, const QStringList &prefixes)
{
    // Case counts in this comparison.
    for (const QString &prefix : prefixes)
        if (name.startsWith(prefix))
            return true;
    return false;
}
