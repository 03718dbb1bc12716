// The libsecret functions the credential store calls, opened on the first call (see
// LazyLibrary.h): a start that only shows a window loads none of libsecret and what it pulls in.
// The functions that take their attributes as arguments build them as libsecret itself does and
// call the forms that take them as a table.
#include <libsecret/secret.h>

#include "LazyLibrary.h"

#include <cstdarg>

namespace {

LazyLibrary &libsecret()
{
    static LazyLibrary library("libsecret-1.so.0");
    return library;
}

// The attributes after the last named argument, as a table; nullptr when they do not fit the
// schema (libsecret has then said why).
GHashTable *attributesOf(const SecretSchema *schema, va_list arguments)
{
    static const auto build = libsecret().function<decltype(&secret_attributes_buildv)>("secret_attributes_buildv");
    return build(schema, arguments);
}

} // namespace

#define REAL(name) static const auto real = libsecret().function<decltype(&name)>(#name)

gchar *secret_password_lookup_sync(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_lookupv_sync);
    va_list arguments;
    va_start(arguments, error);
    GHashTable *attributes = attributesOf(schema, arguments);
    va_end(arguments);
    if (!attributes)
        return nullptr;
    gchar *password = real(schema, attributes, cancellable, error);
    g_hash_table_unref(attributes);
    return password;
}

gboolean secret_password_store_sync(const SecretSchema *schema, const gchar *collection, const gchar *label,
                                    const gchar *password, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_storev_sync);
    va_list arguments;
    va_start(arguments, error);
    GHashTable *attributes = attributesOf(schema, arguments);
    va_end(arguments);
    if (!attributes)
        return FALSE;
    const gboolean stored = real(schema, attributes, collection, label, password, cancellable, error);
    g_hash_table_unref(attributes);
    return stored;
}

gboolean secret_password_clear_sync(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_clearv_sync);
    va_list arguments;
    va_start(arguments, error);
    GHashTable *attributes = attributesOf(schema, arguments);
    va_end(arguments);
    if (!attributes)
        return FALSE;
    const gboolean cleared = real(schema, attributes, cancellable, error);
    g_hash_table_unref(attributes);
    return cleared;
}

void secret_password_free(gchar *password)
{
    REAL(secret_password_free);
    real(password);
}
