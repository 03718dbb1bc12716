/*
 * Moves an HTTP destination between a window's controls and a DestinationInfo record, and keeps
 * the enabled states of those controls in step. The window assigns the control pointers first; the
 * methods then work on whatever is assigned. Both fill and setEnabledControls end in
 * clickedUseProxy, which goes on to clickedUserAuthentication, so the enabling rules run from the
 * outer check box to the inner one.
 */
#include "HttpDestinationFields.h"

#include "AlertUtil.h"
#include "ControlUtil.h"
#include "DestinationInfo.h"
#include "FieldFormatter.h"
#include "FormatterAttachment.h"
#include "RLLocalizedString.h"
#include "VoskNumberFormatter.h"

#include "Presenter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
void show(QLineEdit *field, const QString &value)
{
    if (field)
        FieldFormatter::setObjectValue(field, value);
}

QString valueOf(const QLineEdit *field)
{
    // A missing field reads as an empty string, so copyInto overwrites the record's value with an
    // empty one instead of keeping it.
    return field ? FieldFormatter::objectValue(field) : QString();
}
}

QString HttpDestinationFields::printableCharacterSet()
{
    return RLLocalizedString(QStringLiteral("characterSet_isprint"));
}

QString HttpDestinationFields::asciiPrintableCharacterSet()
{
    QString set;
    // Both ends are included: 0x20 to 0x7E gives 95 characters.
    for (char16_t c = u' '; c <= u'~'; ++c)
        set.append(QChar(c));
    return set;
}

void HttpDestinationFields::removeProxySettings()
{
    // The lists are built from the current pointers, so hiding has to come before they are nulled.
    // The box useProxy is added here because proxyControls leaves it out.
    for (QWidget *control : proxyControls() + authenticationControls() + QList<QWidget *>{useProxy})
        if (control)
            control->hide();
    useProxy = useAuthentication = nullptr;
    proxyHost = proxyPort = userName = password = nullptr;
    titleProxyHost = titleProxyPort = titleUserName = titlePassword = nullptr;
}

void HttpDestinationFields::attachFieldLimits(const QString &characterSet,
                                              const std::optional<QString> &nameCharacterSet) const
{
    const QString placeholder = RLLocalizedString(QStringLiteral("Placeholder Max chars"));
    attachMaxBytesFormatter(settingName, settingNameMaxBytes, placeholder, nameCharacterSet);
    attachMaxBytesFormatter(serverAddress, serverAddressMaxBytes, placeholder, characterSet);
    attachMaxBytesFormatter(proxyHost, proxyHostMaxBytes, placeholder, characterSet);
    attachMaxBytesFormatter(userName, userNameMaxBytes, placeholder, characterSet);
    attachMaxBytesFormatter(password, passwordMaxBytes, placeholder);
    if (password)
        password->setEchoMode(QLineEdit::Password);
    // The range text comes from the formatter, so the tool tip is set only when one was attached.
    if (VoskNumberFormatter *port = VoskNumberFormatter::attachIntFormatter(proxyPort, proxyPortMinimum, proxyPortMaximum))
        proxyPort->setToolTip(port->rangeToolTip(RLLocalizedString(QStringLiteral("Port"))));
}

void HttpDestinationFields::localizeTitles() const
{
    const auto title = [](QLabel *label, const char *key) {
        if (label)
            setTitleString(label, RLLocalizedString(QLatin1String(key)));
    };
    title(titleSettingName, "Destination name");
    title(titleServerAddress, "Server address");
    title(titleProxyHost, "Proxy");
    title(titleProxyPort, "Port");
    title(titleUserName, "Login name");
    title(titlePassword, "Password");
    if (useProxy)
        useProxy->setText(RLLocalizedString(QStringLiteral("Use proxy")));
    if (useAuthentication)
        useAuthentication->setText(RLLocalizedString(QStringLiteral("User authentication is required")));
}

QList<QWidget *> HttpDestinationFields::proxyControls() const
{
    // The box useProxy governs this list and so is not in it: if it disabled itself when turned
    // off, the user could not turn it on again.
    return {proxyHost, proxyPort, titleProxyHost, titleProxyPort, useAuthentication};
}

QList<QWidget *> HttpDestinationFields::authenticationControls() const
{
    return {userName, password, titleUserName, titlePassword};
}

void HttpDestinationFields::clickedUseProxy() const
{
    setEnabledConrtolsByCheckBox(useProxy, proxyControls());
    // This must come second, because it reads the enabled state that useAuthentication has just
    // been given. In the other order, turning the proxy on with authentication already checked
    // would leave the login fields disabled.
    clickedUserAuthentication();
}

void HttpDestinationFields::clickedUserAuthentication() const
{
    setEnabledConrtols(isOnAndEnabled(useAuthentication) && isOnAndEnabled(useProxy), authenticationControls());
}

void HttpDestinationFields::setEnabledControls(bool flag, bool nameEditable) const
{
    // Only the name field depends on nameEditable: with flag true and nameEditable false it is
    // locked while its title stays enabled.
    setEnabledConrtols(flag && nameEditable, {settingName});
    setEnabledConrtols(flag, {titleSettingName, serverAddress, titleServerAddress, useProxy});
    clickedUseProxy();
}

bool HttpDestinationFields::checkEmpty(QLineEdit *field, const QString &messageKey)
{
    // The text is not trimmed, so a single space counts as filled.
    if (!field || !field->isEnabled() || !field->text().isEmpty())
        return false;
    Presenter::instance().beep();
    WarningAlert(RLLocalizedString(messageKey));
    field->setFocus(Qt::OtherFocusReason);
    return true;
}

bool HttpDestinationFields::checkRequiredFields() const
{
    // The first empty field stops the chain, so the user gets one alert at a time. Port, login
    // name and password may stay empty.
    return !checkEmpty(settingName, QStringLiteral("msgHttpEmptyHttpSettingName"))
        && !checkEmpty(serverAddress, QStringLiteral("msgHttpEmptyProxyAddress"))
        && !checkEmpty(proxyHost, QStringLiteral("msgHttpEmptyProxyAddress"));
}

bool HttpDestinationFields::isSameNameExists(const QList<const DestinationInfo *> &destinations, const QString &name)
{
    // Null entries are skipped, and the comparison is case-sensitive: "Office" and "office" are
    // different names.
    for (const DestinationInfo *destination : destinations)
        if (destination && destination->httpDestinationName() == name)
            return true;
    return false;
}

void HttpDestinationFields::fill(const DestinationInfo &destination) const
{
    show(settingName, destination.httpDestinationName());
    // The record keeps the server address in its nbpZone value; copyInto writes it back to the
    // same place.
    show(serverAddress, destination.nbpZone());
    if (useProxy)
        useProxy->setChecked(destination.isUseProxy());
    show(proxyHost, destination.proxyHost());
    show(proxyPort, QString::number(destination.proxyPort()));
    if (useAuthentication)
        useAuthentication->setChecked(destination.isUseAuthentication());
    show(userName, destination.userName());
    show(password, destination.password());
    // Runs after both boxes have their values, since the enabled states are computed from them.
    clickedUseProxy();
}

void HttpDestinationFields::copyInto(DestinationInfo &destination) const
{
    destination.setHttpDestinationName(valueOf(settingName));
    destination.setNbpZone(valueOf(serverAddress));
    destination.setIsUseProxy(useProxy && useProxy->isChecked());
    destination.setProxyHost(valueOf(proxyHost));
    // An empty or missing port field is stored as 0, which is what toInt returns for text that is
    // not a number.
    destination.setProxyPort(valueOf(proxyPort).toInt());
    destination.setIsUseAuthentication(useAuthentication && useAuthentication->isChecked());
    destination.setUserName(valueOf(userName));
    destination.setPassword(valueOf(password));
}
