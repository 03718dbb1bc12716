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

// Calls the form that takes the table with the attributes after the last named argument; answers
// REFUSED when they do not fit the schema.
template <class Result, class Call>
Result withAttributes(const SecretSchema *schema, va_list arguments, Result refused, const Call &call)
{
    GHashTable *attributes = attributesOf(schema, arguments);
    if (!attributes)
        return refused;
    const Result result = call(attributes);
    g_hash_table_unref(attributes);
    return result;
}

} // namespace

#define REAL(name) static const auto real = libsecret().function<decltype(&name)>(#name)

gchar *secret_password_lookup_sync(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_lookupv_sync);
    va_list arguments;
    va_start(arguments, error);
    gchar *const password = withAttributes(schema, arguments, static_cast<gchar *>(nullptr),
                                           [&](GHashTable *attributes) { return real(schema, attributes, cancellable, error); });
    va_end(arguments);
    return password;
}

gboolean secret_password_store_sync(const SecretSchema *schema, const gchar *collection, const gchar *label,
                                    const gchar *password, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_storev_sync);
    va_list arguments;
    va_start(arguments, error);
    const gboolean stored = withAttributes(schema, arguments, gboolean(FALSE), [&](GHashTable *attributes) {
        return real(schema, attributes, collection, label, password, cancellable, error);
    });
    va_end(arguments);
    return stored;
}

gboolean secret_password_clear_sync(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
{
    REAL(secret_password_clearv_sync);
    va_list arguments;
    va_start(arguments, error);
    const gboolean cleared = withAttributes(schema, arguments, gboolean(FALSE),
                                            [&](GHashTable *attributes) { return real(schema, attributes, cancellable, error); });
    va_end(arguments);
    return cleared;
}

void secret_password_free(gchar *password)
{
    REAL(secret_password_free);
    real(password);
}
