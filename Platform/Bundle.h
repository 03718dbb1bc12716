#pragma once

#include "PlatformExport.h"
#include "PlistValue.h"

#include <QString>
#include <QStringList>

#include <memory>

// A bundle folder on disk: NAME.app or NAME.bundle holding Contents/Info.plist,
// Contents/MacOS (executables), Contents/Linux (plug-in shared objects), Contents/Frameworks,
// Contents/Resources (with LANG.lproj folders) and Contents/PlugIns.
class PLATFORM_EXPORT Bundle {
public:
    explicit Bundle(const QString &bundlePath);
    ~Bundle();
    Bundle(const Bundle &) = delete;
    Bundle &operator=(const Bundle &) = delete;

    // The main bundle start-up registered with setMainBundle (see ProcessObjectSlot.h).
    static Bundle &mainBundle();
    // Registers the main bundle, replacing an earlier one (tests). Objects hold the bundle they
    // were given by reference, so a replaced bundle lives on to the end of the process.
    static void setMainBundle(const QString &bundlePath);
    // Whether the main bundle is registered and is the one at that path.
    static bool isMainBundle(const QString &bundlePath);
    // The bundle of the running program, found from the executable's real path
    // (.../X.app/Contents/MacOS/exe). The environment variable VARNICK_MAIN_BUNDLE names
    // another one (tests run from outside any bundle).
    static QString runningProgramBundlePath();

    // The bundle whose information property list gives that identifier: the main bundle, or a
    // bundle folder (*.bundle, *.framework) directly in its Resources, Frameworks or PlugIns
    // folder, searched in that order and by name within each. nullptr when none has it. A bundle
    // found once is kept to the end of the process, so the pointer stays valid.
    static const Bundle *bundleWithIdentifier(const QString &identifier);

    QString bundlePath() const;
    QString contentsPath() const;
    QString resourcePath() const;
    QString builtInPlugInsPath() const;
    QString frameworksPath() const;
    // The executable the information property list names (CFBundleExecutable), in MacOS/ for an
    // application and Linux/ for a plug-in bundle; empty when none is named.
    QString executablePath() const;

    // RESOURCE.TYPE in Resources/ (or Resources/SUBDIRECTORY), else in the preferred
    // language's .lproj folder, else in en.lproj; empty when it does not exist. TYPE may be empty
    // when NAME carries its extension.
    QString pathForResource(const QString &name, const QString &type,
                            const QString &subdirectory = QString()) const;
    // Every file of that type in Resources/SUBDIRECTORY, sorted by name.
    QStringList pathsForResourcesOfType(const QString &type,
                                        const QString &subdirectory = QString()) const;

    const PlistDictionary &infoDictionary() const;
    PlistValue objectForInfoDictionaryKey(const QString &key) const;
    QString bundleIdentifier() const;

    // The text for the key in LANG.lproj/TABLE.strings (an XML property-list dictionary), looked
    // up in the preferred language, then English; the key itself when no text exists.
    QString localizedString(const QString &key, const QString &table = QStringLiteral("Localizable")) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
