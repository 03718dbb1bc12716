/*
 * Keeps passwords in the Secret Service until a lookup or a store fails, then switches to the
 * memory store for the rest of this object's life. Each operation first checks that switch, and
 * the lookup or store that trips it is answered from memory in the same call. Removal differs: its
 * failure is returned to the caller and does not trip the switch. Items are matched by server and
 * setting name together, so the three operations must pass the same attributes.
 */
#include "SecretServiceCredentialStore.h"

#include "AlertUtil.h"
#include "RLLocalizedString.h"
#include "Console.h"


// GLib's headers use "signals" as a member name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace {

// Items of this schema are found by the destination's server address and setting name; the
// schema name keeps them apart from other programs' items.
const SecretSchema destinationSchema = {
    "com.norvel.Destination",
    SECRET_SCHEMA_NONE,
    {
        {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"setting", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

// Passwords from libsecret must be released with its own function, not with delete or free.
struct PasswordFree {
    void operator()(gchar *password) const { secret_password_free(password); }
};
using PasswordHandle = std::unique_ptr<gchar, PasswordFree>;

// A store can be refused without an error being set, so null has to be accepted here.
QString messageOf(const GError *error)
{
    return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

} // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore(Notice noticeOfFallback)
    : notice_(std::move(noticeOfFallback))
{
}

void SecretServiceCredentialStore::showFallbackAlert()
{
    SimpleAlert(RLLocalizedString(QStringLiteral("msgNoCredentialStoreTitle")),
                RLLocalizedString(QStringLiteral("msgNoCredentialStore")));
}

void SecretServiceCredentialStore::fallBack(const QString &why)
{
    if (fallingBack_)
        return;
    // Set before the notice runs, so that a call made while the notice is showing already goes to
    // memory and cannot cause a second notice. It is not cleared again.
    fallingBack_ = true;
    Console::line(QStringLiteral("##### no Secret Service (%1): passwords are kept for this session only").arg(why));
    if (notice_)
        notice_();
}

std::optional<QString> SecretServiceCredentialStore::password(const QString &server, const QString &settingName)
{
    if (fallingBack_)
        return memory_.password(server, settingName);
    GError *rawError = nullptr;
    const QByteArray serverUtf8 = server.toUtf8();
    const QByteArray settingUtf8 = settingName.toUtf8();
    // The attributes are name and value pairs, and the closing nullptr marks their end; without it
    // the library would read past the arguments.
    PasswordHandle found(secret_password_lookup_sync(&destinationSchema, nullptr, &rawError,
                                                     "server", serverUtf8.constData(),
                                                     "setting", settingUtf8.constData(), nullptr));
    ErrorHandle error(rawError);
    if (error) {
        fallBack(messageOf(error.get()));
        // Memory is written only after the switch, so right after a failed lookup it has nothing
        // for this destination, even if the service holds a password.
        return memory_.password(server, settingName);
    }
    // No password and no error means that the service answered and has no such item, which is no
    // reason to fall back.
    if (!found)
        return std::nullopt;
    // The text is copied into the QString before the handle frees the library's buffer.
    return QString::fromUtf8(found.get());
}

Result<void> SecretServiceCredentialStore::setPassword(const QString &server, const QString &settingName,
                                                       const QString &password)
{
    if (fallingBack_)
        return memory_.setPassword(server, settingName, password);
    GError *rawError = nullptr;
    const QByteArray serverUtf8 = server.toUtf8();
    const QByteArray settingUtf8 = settingName.toUtf8();
    // Both names are filled in by one call, so a "%2" inside the setting name stays as it is.
    // Lookups use the attributes, not this label.
    const QByteArray label = QStringLiteral("Proxy password of %1 (%2)").arg(settingName, server).toUtf8();
    const QByteArray secret = password.toUtf8();
    const bool stored = secret_password_store_sync(&destinationSchema, SECRET_COLLECTION_DEFAULT,
                                                   label.constData(), secret.constData(), nullptr,
                                                   &rawError, "server", serverUtf8.constData(),
                                                   "setting", settingUtf8.constData(), nullptr);
    ErrorHandle error(rawError);
    // Tests the result and not the error, so a refusal without an error also falls back and the
    // password is still kept for the session.
    if (!stored) {
        fallBack(messageOf(error.get()));
        return memory_.setPassword(server, settingName, password);
    }
    return {};
}

Result<void> SecretServiceCredentialStore::removePassword(const QString &server, const QString &settingName)
{
    if (fallingBack_)
        return memory_.removePassword(server, settingName);
    GError *rawError = nullptr;
    const QByteArray serverUtf8 = server.toUtf8();
    const QByteArray settingUtf8 = settingName.toUtf8();
    // The returned flag is left aside: it is also false when no item matched, and removing a
    // password that is not there counts as success.
    secret_password_clear_sync(&destinationSchema, nullptr, &rawError, "server", serverUtf8.constData(),
                               "setting", settingUtf8.constData(), nullptr);
    ErrorHandle error(rawError);
    if (error)
        return Result<void>::failure(messageOf(error.get()));
    return {};
}
