#pragma once

#include "PlistValue.h"
#include "Result.h"

#include <QMetaType>
#include <QString>

#include <memory>

class CredentialStore;
class DestinationInfo;
using DestinationInfoPtr = std::shared_ptr<DestinationInfo>;

// One destination printer: the print server's address, the printer (queue) on it, its device
// type, the name the user knows it by, and the proxy settings entered for it.
//
// The record is its dictionary: the dictionary form kept in the user defaults (unknown keys are
// kept and written back), and a one-line tab-separated form that crosses to other processes (the
// launcher's hand-over file, applet scripts). The proxy password lives in the record while the
// program runs, but never in either stored form: it goes to the credential store, keyed by
// (`nbpZone`, `paramName`).
//
// The launcher's records (ProcessVariant) also carry the printer's product code (`nbpProduct`,
// read from field 10 of a line, never written into one), are HTTP destinations only when their
// type is "http", and have no proxy, authentication or host-name fields: those read as their
// defaults, and no password is looked up or stored.
//
// Copies are independent records (each has its own dictionary). Records that several owners
// share (the current destination, popup items) are held as DestinationInfoPtr.
class DestinationInfo {
public:
    // Keys of the dictionary form.
    static const QString nbpZoneKey;            // "nbpZone"
    static const QString nbpTypeKey;            // "nbpType"
    static const QString nbpObjectKey;          // "nbpObject"
    static const QString iotTypeKey;            // "iotType"
    static const QString iotSubTypeKey;         // "iotSubType"
    static const QString paramNameKey;          // "paramName"
    static const QString isUseProxyKey;         // "isUseProxy"
    static const QString proxyHostKey;          // "proxyHost"
    static const QString proxyPortKey;          // "proxyPort"
    static const QString isUseAuthenticationKey;// "isUseAuthentication"
    static const QString userNameKey;           // "userName"
    static const QString passwordKey;           // "password"
    static const QString hostNameKey;           // "hostName"
    static const QString nbpProductKey;         // "nbpProduct", the launcher's only
    // The field of a line that carries the launcher's product code (counted from 0).
    static constexpr int nbpProductField = 10;

    DestinationInfo() = default;

    // A record read from the line form; nullptr for a null line.
    static DestinationInfoPtr destinationInfoWithString(const QString &line);
    // A record with a copy of the dictionary; nullptr when the value is not a dictionary. A
    // dictionary without a `password` whose destination uses authentication takes its password
    // from the store; a dictionary that still carries one (written before passwords moved to the
    // store) keeps it, and the next save moves it.
    static DestinationInfoPtr destinationInfoWithDictionary(const PlistValue &dictionary,
                                                            CredentialStore &store);

    // Debugging text: the class name and the dictionary, without the password.
    QString description() const;
    // The line form: nbpZone, nbpType, nbpObject, iotType, iotSubType and, for an HTTP
    // destination, paramName separated by single tabs, no line end. Tabs and line ends inside a field become spaces, so that the line
    // always reads back into six fields.
    QString toString() const;
    // The dictionary form for storing: every key but `password`.
    PlistDictionary toDictionary() const;
    // The step that goes with storing toDictionary(): a password goes into the store (also one
    // read from an old dictionary whose destination no longer uses authentication, so that it is
    // not lost when it leaves the defaults); a destination with authentication and no password
    // has its stored one removed.
    Result<void> storePassword(CredentialStore &store) const;

    // The setting name; in the launcher a destination that is not an HTTP one shows
    // "ZONE:PRINTER".
    QString popupName() const;
    QString objectNameForDisplay() const { return isHttpType() ? httpDestinationName() : nbpObject(); }
    // Every destination of the application goes to the server's job CGI over HTTP; in the
    // launcher only one whose type is "http" does.
    bool isHttpType() const;
    // The test for "the same destination is already in the list": the other record's nbpObject,
    // nbpType and nbpZone (in the launcher also nbpProduct) each equal this one's, character for
    // character; false for nullptr.
    bool isEqualTonNbpTuple(const DestinationInfo *other) const;

    // String setters ignore a null QString (the old value stays); an empty one is stored.
    QString nbpZone() const { return _stringForKey(nbpZoneKey, QString()); }
    void setNbpZone(const QString &value) { setString(nbpZoneKey, value); }
    QString nbpType() const { return _stringForKey(nbpTypeKey, QString()); }
    void setNbpType(const QString &value) { setString(nbpTypeKey, value); }
    QString nbpObject() const { return _stringForKey(nbpObjectKey, QString()); }
    void setNbpObject(const QString &value) { setString(nbpObjectKey, value); }
    int iotType() const { return _intValueForKey(iotTypeKey, 0); }
    void setIotType(int value) { _setInt(value, iotTypeKey); }
    int iotSubType() const { return _intValueForKey(iotSubTypeKey, 0); }
    void setIotSubType(int value) { _setInt(value, iotSubTypeKey); }
    QString httpDestinationName() const { return _stringForKey(paramNameKey, QString()); }
    void setHttpDestinationName(const QString &value) { setString(paramNameKey, value); }
    // The proxy, authentication and host-name fields (the application's only: the launcher's
    // getters answer the defaults whatever a dictionary holds).
    bool isUseProxy() const { return _applicationIntValueForKey(isUseProxyKey) != 0; }
    void setIsUseProxy(bool value) { _setInt(value ? 1 : 0, isUseProxyKey); }
    QString proxyHost() const { return _applicationStringForKey(proxyHostKey); }
    void setProxyHost(const QString &value) { setString(proxyHostKey, value); }
    int proxyPort() const { return _applicationIntValueForKey(proxyPortKey); }
    void setProxyPort(int value) { _setInt(value, proxyPortKey); }
    bool isUseAuthentication() const { return _applicationIntValueForKey(isUseAuthenticationKey) != 0; }
    void setIsUseAuthentication(bool value) { _setInt(value ? 1 : 0, isUseAuthenticationKey); }
    QString userName() const { return _applicationStringForKey(userNameKey); }
    void setUserName(const QString &value) { setString(userNameKey, value); }
    QString password() const { return _applicationStringForKey(passwordKey); }
    void setPassword(const QString &value) { setString(passwordKey, value); }
    QString hostName() const { return _applicationStringForKey(hostNameKey); }
    void setHostName(const QString &value) { setString(hostNameKey, value); }
    // The printer's product code (the launcher's only).
    QString nbpProduct() const { return _stringForKey(nbpProductKey, QString()); }
    void setNbpProduct(const QString &value) { setString(nbpProductKey, value); }

private:
    void _setDictionary(const PlistDictionary &dictionary) { _dictionary = dictionary; }
    // A value of the wrong type counts as absent.
    int _intValueForKey(const QString &key, int defaultValue) const;
    void _setInt(int value, const QString &key) { _dictionary.set(key, PlistValue(value)); }
    QString _stringForKey(const QString &key, const QString &defaultValue) const;
    // A field the launcher's records do not have: its default there.
    int _applicationIntValueForKey(const QString &key) const;
    QString _applicationStringForKey(const QString &key) const;
    void setString(const QString &key, const QString &value);

    PlistDictionary _dictionary;
};

Q_DECLARE_METATYPE(DestinationInfoPtr)
