#pragma once

#include "PrintServerProcess.h"
#include "TestEnvironment.h"

#include <QRandomGenerator>
#include <QStringList>

#include <memory>

// The print-server simulator with its resource-list service on port 8888 of a loopback address
// 127.X.Y.Z of its own, picked at random; another address is tried while the port is taken
// there (tests on this machine run side by side).
class SoapServer {
public:
    explicit SoapServer(QStringList extraArguments = {}) : arguments_(std::move(extraArguments)) {}

    bool start()
    {
        for (int attempt = 0; attempt < 40; ++attempt) {
            process_ = std::make_unique<PrintServerProcess>(arguments_, randomLoopback() + QStringLiteral(":0"));
            if (process_->start(TestEnvironment::buildDir()) && process_->servesResourceLists())
                return true;
        }
        return false;
    }
    QString host() const { return process_->host(); }
    PrintServerProcess &process() { return *process_; }
    // The started simulator handed to an owner of its own (a fixture that keeps one).
    std::unique_ptr<PrintServerProcess> takeProcess() { return std::move(process_); }
    QString errorText() const { return process_ ? process_->errorText() : QString(); }

    // An address of the loopback range that is neither 127.0.0.1 nor a network or broadcast one.
    static QString randomLoopback()
    {
        QRandomGenerator *random = QRandomGenerator::global();
        return QStringLiteral("127.%1.%2.%3")
            .arg(random->bounded(1, 255))
            .arg(random->bounded(0, 256))
            .arg(random->bounded(2, 255));
    }

private:
    QStringList arguments_;
    std::unique_ptr<PrintServerProcess> process_;
};
