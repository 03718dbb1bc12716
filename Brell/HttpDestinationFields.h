#pragma once

#include <QList>
#include <QString>

#include <optional>

class DestinationInfo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// The fields in which the user types an HTTP destination (setting name, server address, proxy
// and proxy authentication), as the HTTP destination dialog and the add-destination window both
// show them: their limits, titles, enabling rules, empty checks and the copy to and from a
// record. The fields belong to the window that shows them; this only points at them, and a
// window without some of them (no proxy settings) leaves those null. Main thread.
struct HttpDestinationFields {
    // Byte limits in the default C-string encoding.
    static constexpr quint32 settingNameMaxBytes = 21;
    static constexpr quint32 serverAddressMaxBytes = 255;
    static constexpr quint32 proxyHostMaxBytes = 255;
    static constexpr quint32 userNameMaxBytes = 255;
    static constexpr quint32 passwordMaxBytes = 31;
    static constexpr int proxyPortMinimum = 0;
    static constexpr int proxyPortMaximum = 65535;

    // The characters a server address, proxy host and login name may hold: the localized
    // "characterSet_isprint" (printable ASCII).
    static QString printableCharacterSet();
    // The launcher's fixed printable set: the ASCII characters from space to tilde.
    static QString asciiPrintableCharacterSet();

    QLineEdit *settingName = nullptr;
    QLineEdit *serverAddress = nullptr;
    QCheckBox *useProxy = nullptr;
    QLineEdit *proxyHost = nullptr;
    QLineEdit *proxyPort = nullptr;
    QCheckBox *useAuthentication = nullptr;
    QLineEdit *userName = nullptr;
    QLineEdit *password = nullptr;
    QLabel *titleSettingName = nullptr;
    QLabel *titleServerAddress = nullptr;
    QLabel *titleProxyHost = nullptr;
    QLabel *titleProxyPort = nullptr;
    QLabel *titleUserName = nullptr;
    QLabel *titlePassword = nullptr;

    // The launcher's windows have no proxy settings: their controls and titles are hidden and
    // left out from then on.
    void removeProxySettings();
    // Formatters, placeholders and tool tips; the password field hides what is typed. The
    // setting name is limited to the name set when one is given.
    void attachFieldLimits(const QString &characterSet,
                           const std::optional<QString> &nameCharacterSet = std::nullopt) const;
    // The localized titles ("Destination name:" ...) and check-box texts.
    void localizeTitles() const;

    // Proxy host, port, their titles and the authentication box are enabled when "Use proxy" is
    // on and enabled; then the authentication rule.
    void clickedUseProxy() const;
    // Login name, password and their titles are enabled exactly when both boxes are on and
    // "Use proxy" is enabled.
    void clickedUserAuthentication() const;
    // Name, server address, their titles and "Use proxy" (then the proxy rule).
    void setEnabledControls(bool flag, bool nameEditable) const;

    // A field that is enabled and empty gets a beep, an alert with the localized message and
    // the focus, and the answer is true.
    static bool checkEmpty(QLineEdit *field, const QString &messageKey);
    // The empty checks in their order: name, server address, then the proxy host while it is
    // enabled (the server address has no message of its own: the proxy-address one stands).
    bool checkRequiredFields() const;
    // Whether a destination of the list already has exactly this name.
    static bool isSameNameExists(const QList<const DestinationInfo *> &destinations, const QString &name);

    // Shows the record's values, then applies the proxy rule.
    void fill(const DestinationInfo &destination) const;
    // The typed values into the record (name, server address, proxy, authentication).
    void copyInto(DestinationInfo &destination) const;

private:
    QList<QWidget *> proxyControls() const;
    QList<QWidget *> authenticationControls() const;
};
