/*
 * Builds the exception's text once, and turns whatever is being handled into a Failure by
 * rethrowing it.
 */
#include "Failure.h"

#include "Bundle.h"

// what_ reads the members because the parameters are already moved from, so it must stay declared
// after them.
Failure::Failure(QString name, QString reason)
    : name_(std::move(name)), reason_(std::move(reason)), what_((name_ + QStringLiteral(": ") + reason_).toUtf8())
{
}

const char *Failure::what() const noexcept
{
    return what_.constData();
}

Failure Failure::fromCurrentException()
{
    const QString title = Bundle::mainBundle().localizedString(QStringLiteral("Exception"));
    try {
        // Outside a catch block this rethrow would end the program.
        throw;
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::exception &exception) {
        return Failure(title, QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        return Failure(title, QStringLiteral("unknown exception"));
    }
}
