#pragma once

#include <QString>

class Bundle;

// The application's principal bundle: the main bundle of the running program.
Bundle &RLPrincipalBundle();

// The main bundle's text for the key in the default strings table; the key itself when there is
// none. The comment is for the people who translate the table and is not used.
QString RLLocalizedString(const QString &key, const QString &comment = QString());
