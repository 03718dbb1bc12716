#include "Failure.h"

Failure::Failure(QString name, QString reason)
    : name_(std::move(name)), reason_(std::move(reason)), what_((name_ + QStringLiteral(": ") + reason_).toUtf8())
{
}

const char *Failure::what() const noexcept
{
    return what_.constData();
}
