#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>

#include <string.h>

// Overwrites a secret's characters before it is let go, so that the password does not linger in
// freed memory. Only this copy is wiped: a copy that shares the text is detached first.
inline void wipeSecret(QString &secret)
{
    if (!secret.isEmpty()) {
        QChar *characters = secret.data();
        std::fill(characters, characters + secret.size(), QChar(0));
        // The compiler must not drop the stores as dead.
        asm volatile("" : : "r"(characters) : "memory");
    }
    secret = QString();
}

inline void wipeSecret(QByteArray &secret)
{
    if (!secret.isEmpty())
        ::explicit_bzero(secret.data(), size_t(secret.size()));
    secret = QByteArray();
}
