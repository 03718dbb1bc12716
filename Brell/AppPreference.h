#pragma once

#include "DestinationInfo.h"
#include "PrintOptions.h"

#include "CodePageConverter.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <QSet>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Bundle;
class CredentialStore;
class QComboBox;
class UserDefaults;

using DestinationInfoList = std::vector<DestinationInfoPtr>;

// The preferences object of the application: the per-product facts of the product build (the
// resource "miscellaneous"), the folders of favorites, profiles and spot-colour data, the
// destination lists in the user defaults, profile files (".cps"), the profile, favorite and
// destination popups of the settings window, and the hand-off of a finished applet script to
// the applet maker. Main thread only, but for `stringEncodingForServer`.
//
// The launcher's preferences (ProcessVariant) differ: the server encoding is code page 932, the
// per-product facts come from the current destination's product entry (ProductTable) and the
// entry of the application's version, and the destination popup lists the selected product's
// destinations.
class AppPreference {
public:
    // Where the folders of the system lie on this platform.
    struct Folders {
        // The user's preferences folder (the user's Library/Preferences): favorites go below it.
        QString userPreferences;
        // The Library folder shared by all users (profiles, spot-colour data); empty when there
        // is none, and the user's preferences folder then stands in (nothing is created).
        QString localLibrary;
        // A folder of the user's own for the applet maker's hand-off files.
        QString appletHandOff;

        // $XDG_CONFIG_HOME; the defaults key "LocalLibraryFolder" (else "/var/local/Library");
        // $XDG_CACHE_HOME/NORVEL/Applet.
        static Folders standard(const UserDefaults &defaults);
    };

    // Defaults keys.
    static const QString destinationsHttpKey;   // "destinations_http"
    static const QString destinationsPapKey;    // "destinations_pap"
    static const QString appletPathKey;         // "Applet path"
    static const QString appletScriptKey;       // "Applet script"
    static const QString localLibraryFolderKey; // "LocalLibraryFolder"

    // The applet maker builds one applet from two small files; longer means it hangs.
    static constexpr int appletMakerTimeoutMs = 120 * 1000;

    // The defaults and the store are shared with whoever else holds them: replacing the process's
    // standard defaults or credential store leaves these alive.
    AppPreference(Bundle &bundle, std::shared_ptr<UserDefaults> defaults, std::shared_ptr<CredentialStore> store,
                  Folders folders);
    // The one instance start-up registered (see ProcessObjectSlot.h); install answers the one it
    // replaces.
    static AppPreference &sharedInstance();
    static std::shared_ptr<AppPreference> install(std::shared_ptr<AppPreference> preference);
    // The preferences over the main bundle, the standard defaults and the process's credential
    // store, as start-up makes them.
    static std::shared_ptr<AppPreference> makeStandard();

    // Job tickets, HTTP commands and replies, favorite files of the launcher, and the first try
    // for profile files: UTF-8 in the application, the DOS Japanese code page (932) in the
    // launcher. Any thread.
    static StringEncoding stringEncodingForServer();
    // Whether the first of the bundle's preferred localizations is Japanese; computed once.
    bool isJapanesePreferred();
    // The device type written into and expected from favorite files: 13 in the application, the
    // current destination's in the launcher (1 without one).
    int destinationIotType() const;
    // The script of the language the application runs in (its bundle's preferred localization,
    // FavoriteFile::ApplicationTextEncoding): it chooses the encoding of the favorite files
    // written; Roman (0) for languages of the Latin script and when no localization is found.
    int applicationTextEncoding();

    // Writes "path.txt" (the applet path) and "Script.txt" (the script) into the hand-off
    // folder, names them in the defaults keys "Applet path" and "Applet script", and runs the
    // applet maker of the resources ("KWWBZ_Quellin.app") with the two paths as its arguments,
    // waiting for it to end. Raises Failure(localized "Error", key "msgFailToSaveApplet") when
    // the maker is missing, a file or the defaults cannot be written, or the maker fails.
    void makeDroplet(const QString &appletPath, const QString &script);

    // The destination selected in the settings window: a shared reference, not a copy; a null
    // pointer is ignored.
    void setDestinationInfo(const DestinationInfoPtr &info);
    DestinationInfoPtr getDestinationInfo() const { return _destinationInfo; }

    // Per-product information of the application (a null name: this application's bundle name,
    // CFBundleName, whose entry in the launcher is the one under the application's version when
    // it has one); a null answer when the application's entry or the value is missing. In the
    // launcher the PPD, panes-tree and convert-table names come from the current destination's
    // product entry while there is a current destination.
    QString nbpTypeWithAppName(const QString &appName = QString()) const;
    QStringList supportedIotTypesWithAppName(const QString &appName = QString()) const;
    QString ppdFileNameWithAppName(const QString &appName = QString()) const;
    QString panesTreeFileNameWithAppName(const QString &appName = QString()) const;
    QString convertTableFileNameWithAppName(const QString &appName = QString()) const;
    // "VQ Tamsel for " (the launcher: "Tamsel - ") followed by the product's
    // optionWindowTitleSuffix.
    QString optionWindowTitleWithAppName(const QString &appName = QString()) const;

    // Writes the favorite NAME.pfj (options in job-ticket keyword form, the values of the
    // secure keywords left out) into the favorite folder, created when missing, and answers its
    // path. A null or empty name, or no options, writes nothing and answers a null path. Fails,
    // with a message naming the file, when the name cannot be a file name of that folder ("/",
    // or a leading "."), there is no folder, or FavoriteFile cannot write it.
    Result<QString> saveFavoriteOnFavoriteDirectory(const QString &name, const QString &comment,
                                                    const PrintOptions &content,
                                                    const QSet<QString> &secureKeywords);

    // The profile file as option settings (ProfileFile::read, which raises Failure("File not
    // found", ...) when there is no file).
    std::optional<PrintOptions> profileDictionaryWithContentsOfFile(const QString &path) const;

    // One-element lists of the folder paths; `create` creates missing folders (mode 0775). When
    // an all-users folder cannot be created, the user's preferences folder stands in from then on.
    QStringList favoriteFolderPathArray(bool create) const;
    QStringList profileFolderPathArray(bool create) const;
    QStringList spotColorFolderPathArray(bool create) const;
    QStringList spotColorDataUserFolderPathArray(bool create) const;
    // The favorite files (".pfj") of the favorite folder, created when missing.
    QStringList arrayForFavoritePath() const;

    // Popups: each item carries its represented object as item data (a path string, or the
    // DestinationInfoPtr of the destination popup).
    void buildFavoritePopup(QComboBox *popup) const;
    void buildProfilePopup(QComboBox *popup, const QString &selectTitle) const;
    // The application's popup holds exactly the given destination (made current) or nothing,
    // and the answer is false, so the caller applies the selection. The launcher's lists the
    // selected product's destinations and reselects the title selected before (the first item
    // when it is gone): without a given destination it answers whether that title was found; a
    // given one already listed answers true; one not listed is appended and selected (not made
    // current) and answers false.
    bool buildDestinationInfoListPupup(QComboBox *popup, const DestinationInfoPtr &infoInScript);

    // The launcher's selected product: its window registers where its code comes from. Empty
    // when nothing is registered or no product is chosen.
    using ProductCodeSource = std::function<QString()>;
    void setSelectedProductCodeSource(ProductCodeSource source) { productCodeSource_ = std::move(source); }
    QString selectedProductCode() const;
    // The launcher's per-product defaults keys: the product's destination list
    // ("destinations_http" followed by the code) and its chosen row ("destinations_http_index"
    // followed by the code).
    static const QString destinationsHttpIndexKey; // "destinations_http_index"
    static QString destinationListKeyForProduct(const QString &productCode);
    static QString destinationIndexKeyForProduct(const QString &productCode);

    // Stores the list's dictionaries (passwords into the credential store) under the key and
    // writes the defaults to disk; a failure of either is reported.
    Result<void> saveDestinationInfoList(const DestinationInfoList &list, const QString &key);
    // The records of the list stored under the key; empty when there is none.
    DestinationInfoList destinationInfoListForKey(const QString &key) const;
    // Forgets the passwords kept under the (server address, setting name) pairs of destinations
    // gone from a list (deleted, or as they were before an edit), except a pair that a destination
    // kept in the list still uses.
    Result<void> forgetPasswordsOfDestinations(const DestinationInfoList &gone, const DestinationInfoList &kept);

    // The image resource "Classic".
    QIcon clasicIcon() const;

private:
    QString _productFolderNameWithAppName(const QString &appName) const;
    QString _subFolderNameWithAppName(const QString &appName) const;
    PlistDictionary informationsWithAppName(const QString &appName) const;
    QString informationWithAppName(const QString &appName, const QString &key) const;
    QStringList _subFolderPathArray(const QString &kind, bool create) const;
    QStringList _pathArrayForOneProfileFolder(const QString &folder) const;
    QStringList _pathArrayForOneFavoriteFolder(const QString &folder) const;
    QString localized(const QString &key) const;
    PlistValue applicationEntry(const PlistDictionary &all) const;
    QString productFileName(const QString &key) const;
    bool buildLauncherDestinationPopup(QComboBox *popup, const DestinationInfoPtr &infoInScript);
    QString preferredLocalization();
    QString appletHandOffFolder() const;
    bool writeHandOffFile(const QString &path, const QString &text) const;
    bool runAppletMaker(const QString &maker, const QStringList &arguments) const;

    Bundle &bundle_;
    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<CredentialStore> store_;
    Folders folders_;
    DestinationInfoPtr _destinationInfo;
    // The all-users Library could not be created: the user's preferences folder stands in.
    mutable bool localLibraryRefused_ = false;
    std::optional<QString> preferredLocalization_;
    // "miscellaneous" as last read, and the file it was read from: per-product information is
    // asked for many times while a window is built, and the file is read again only when it has
    // changed.
    struct ReadFile {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        std::optional<PlistDictionary> dictionary;
    };
    mutable std::mutex miscellaneousMutex_;
    mutable std::optional<ReadFile> miscellaneous_;
    std::optional<PlistDictionary> miscellaneous() const;
    ProductCodeSource productCodeSource_;
};
