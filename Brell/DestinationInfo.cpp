/*
 * Keeps a destination as one dictionary, which the getters and setters read and write directly,
 * and converts it to and from a tabbed line and a storable dictionary. The password travels apart:
 * loading a dictionary may fetch it from the credential store, toDictionary leaves it out, and
 * storePassword must accompany a save or the password is not kept. Whether the process is the
 * launcher is asked at the point of use, and decides which fields can be read, what counts as HTTP
 * and what equality compares.
 */
#include "DestinationInfo.h"

#include "CredentialStore.h"
#include "ProcessVariant.h"
#include "StringUtil.h"

#include <QStringList>

// These strings are the names inside saved dictionaries, so changing one makes values already
// stored under it read as absent.
const QString DestinationInfo::nbpZoneKey = QStringLiteral("nbpZone");
const QString DestinationInfo::nbpTypeKey = QStringLiteral("nbpType");
const QString DestinationInfo::nbpObjectKey = QStringLiteral("nbpObject");
const QString DestinationInfo::iotTypeKey = QStringLiteral("iotType");
const QString DestinationInfo::iotSubTypeKey = QStringLiteral("iotSubType");
const QString DestinationInfo::paramNameKey = QStringLiteral("paramName");
const QString DestinationInfo::isUseProxyKey = QStringLiteral("isUseProxy");
const QString DestinationInfo::proxyHostKey = QStringLiteral("proxyHost");
const QString DestinationInfo::proxyPortKey = QStringLiteral("proxyPort");
const QString DestinationInfo::isUseAuthenticationKey = QStringLiteral("isUseAuthentication");
const QString DestinationInfo::userNameKey = QStringLiteral("userName");
const QString DestinationInfo::passwordKey = QStringLiteral("password");
const QString DestinationInfo::hostNameKey = QStringLiteral("hostName");
const QString DestinationInfo::nbpProductKey = QStringLiteral("nbpProduct");

namespace {

const QChar fieldSeparator = u'\t';

// Trailing white space stays. A field of nothing but spaces gives an empty string rather than a
// null one, so the setters store it instead of ignoring it.
QString withoutLeadingWhiteSpace(const QString &field)
{
    qsizetype start = 0;
    while (start < field.size() && field.at(start).isSpace())
        ++start;
    return QString(field.constData() + start, field.size() - start);
}

} // namespace

DestinationInfoPtr DestinationInfo::destinationInfoWithString(const QString &line)
{
    if (line.isNull())
        return nullptr;
    auto info = std::make_shared<DestinationInfo>();
    // Fields are taken by position, so an empty field keeps its place and the fields after it
    // stay where the writer put them.
    const QStringList fields = line.split(fieldSeparator);
    // A line that ends early gives nullopt, so the setter is skipped and the key stays absent. The
    // three fields "Z", "" and "P" set the zone, an empty type and the object, and nothing more.
    const auto field = [&fields](qsizetype i) {
        return i < fields.size() ? std::optional<QString>(withoutLeadingWhiteSpace(fields.at(i))) : std::nullopt;
    };
    if (const auto zone = field(0))
        info->setNbpZone(*zone);
    if (const auto type = field(1))
        info->setNbpType(*type);
    if (const auto object = field(2))
        info->setNbpObject(*object);
    if (const auto iot = field(3))
        info->setIotType(PlistValue(*iot).intValue());
    if (const auto subType = field(4))
        info->setIotSubType(PlistValue(*subType).intValue());
    if (const auto name = field(5))
        info->setHttpDestinationName(*name);
    if (ProcessVariant::isLauncher())
        if (const auto product = field(nbpProductField))
            info->setNbpProduct(*product);
    return info;
}

DestinationInfoPtr DestinationInfo::destinationInfoWithDictionary(const PlistValue &dictionary,
                                                                  CredentialStore &store)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto info = std::make_shared<DestinationInfo>();
    info->_setDictionary(dictionary.toDictionary());
    // The dictionary has to be in place first, since the authentication flag and both parts of the
    // store's key are read from it. A password key that is present but empty also prevents the
    // lookup.
    if (!info->_dictionary.contains(passwordKey) && info->isUseAuthentication()) {
        if (const auto stored = store.password(info->nbpZone(), info->httpDestinationName()))
            info->setPassword(*stored);
    }
    return info;
}

QString DestinationInfo::description() const
{
    return QStringLiteral("DestinationInfo: ") + PlistValue(toDictionary()).description();
}

QString DestinationInfo::toString() const
{
    const QStringList fields{
        withSeparatorsAsSpaces(nbpZone()),
        withSeparatorsAsSpaces(nbpType()),
        withSeparatorsAsSpaces(nbpObject()),
        QString::number(iotType()),
        QString::number(iotSubType()),
    };
    QString line = fields.join(fieldSeparator);
    // Without this field the line has five fields, and a record read back from it has no setting
    // name. Leading white space in a field does not survive the round trip either, as reading
    // strips it.
    if (isHttpType())
        line += fieldSeparator + withSeparatorsAsSpaces(httpDestinationName());
    return line;
}

PlistDictionary DestinationInfo::toDictionary() const
{
    PlistDictionary stored = _dictionary;
    // Works on a copy, so the live record keeps its password; description() relies on this removal
    // to keep the password out of its text.
    stored.remove(passwordKey);
    return stored;
}

Result<void> DestinationInfo::storePassword(CredentialStore &store) const
{
    // The password is tested before the authentication flag, so one is stored even with
    // authentication off. With neither, the store is left untouched and the result is success.
    if (!password().isEmpty())
        return store.setPassword(nbpZone(), httpDestinationName(), password());
    if (isUseAuthentication())
        return store.removePassword(nbpZone(), httpDestinationName());
    return {};
}

QString DestinationInfo::popupName() const
{
    if (isHttpType())
        return httpDestinationName();
    return nbpZone() + u':' + nbpObject();
}

bool DestinationInfo::isHttpType() const
{
    return !ProcessVariant::isLauncher() || nbpType() == QLatin1String("http");
}

// Setting name, device types and proxy fields are not compared, so two records that differ only in
// those count as the same. An absent field equals an empty one.
bool DestinationInfo::isEqualTonNbpTuple(const DestinationInfo *other) const
{
    if (!other || (ProcessVariant::isLauncher() && other->nbpProduct() != nbpProduct()))
        return false;
    return other->nbpObject() == nbpObject() && other->nbpType() == nbpType() && other->nbpZone() == nbpZone();
}

int DestinationInfo::_intValueForKey(const QString &key, int defaultValue) const
{
    const PlistValue &value = _dictionary.value(key);
    // Numbers and strings are both accepted; a value of another type, such as a dictionary, gives
    // the default.
    return value.isNumber() || value.isString() ? value.intValue() : defaultValue;
}

QString DestinationInfo::_stringForKey(const QString &key, const QString &defaultValue) const
{
    const PlistValue &value = _dictionary.value(key);
    // Stricter than the integer getter: a number stored under a string key is not converted and
    // gives the default.
    return value.isString() ? value.toString() : defaultValue;
}

int DestinationInfo::_applicationIntValueForKey(const QString &key) const
{
    // Only reading is masked in the launcher: the setters still write these keys, and toDictionary
    // still returns them, apart from the password.
    return ProcessVariant::isLauncher() ? 0 : _intValueForKey(key, 0);
}

QString DestinationInfo::_applicationStringForKey(const QString &key) const
{
    return ProcessVariant::isLauncher() ? QString() : _stringForKey(key, QString());
}

void DestinationInfo::setString(const QString &key, const QString &value)
{
    // To blank a field, pass an empty string; a null one leaves the old value.
    if (!value.isNull())
        _dictionary.set(key, PlistValue(value));
}
