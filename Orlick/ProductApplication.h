#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

// One product's Varnick, embedded among the launcher's resources as the bundle that the product
// table names (ProductTable::productApplicationName). Opening documents with it starts the
// bundle's executable with the documents as its arguments, in order, as an argument list
// (nothing passes through a shell, so every path arrives as it stands, a file name that is not
// UTF-8 as its very bytes, see FileName). When that product's Varnick is already running, the new
// process forwards the documents to it through its command channel and ends. Main thread.
class ProductApplication {
public:
    explicit ProductApplication(QString bundlePath) : bundlePath_(std::move(bundlePath)) {}
    const QString &bundlePath() const { return bundlePath_; }

    // Starts the application, detached from the launcher (a session of its own, its input from the
    // null device, the launcher's environment and working folder), with the documents as
    // arguments. Fails when the executable is missing or cannot be run.
    Result<void> openDocuments(const QStringList &documents) const;

private:
    QString bundlePath_;
};
