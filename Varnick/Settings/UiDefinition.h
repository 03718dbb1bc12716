#pragma once

#include "VarnickSettingsExport.h"

#include "UiEntry.h"

#include "PlistValue.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Bundle;

// A UI-definition file: entry names to entry dictionaries, in file order. Where a pane's file
// comes from: the application's information property list may name one (`VQPOD`) among the
// application's resources; otherwise the pane bundle's own "UI.plist".
class VARNICK_SETTINGS_EXPORT UiDefinition {
public:
    UiDefinition() = default;
    explicit UiDefinition(PlistDictionary entries) : entries_(std::move(entries)) {}

    // A file that is not a property-list dictionary is refused with a message naming it.
    static Result<UiDefinition> readFile(const QString &path);
    static Result<UiDefinition> fromData(const QByteArray &data, const QString &origin);
    // The application's file named by `VQPOD` for a pane bundle at that path: the application is
    // what comes before "Contents/PlugIns" in the path, else the bundle's own folder. Null when
    // the key is absent, its file does not exist, or the name is not a plain file name (one with
    // "/" or ".." is refused with a console line: it must not reach outside the resources).
    static QString applicationFilePath(const QString &paneBundlePath);
    // The file of a pane bundle: the application's, else the bundle's "UI.plist"; null when
    // neither exists.
    static QString filePath(const Bundle &paneBundle);
    // The pane bundle's definitions (see filePath); empty when it has none.
    static Result<UiDefinition> forBundle(const Bundle &paneBundle);

    QStringList names() const { return entries_.keys(); }
    // The named entry, localized through the bundle's "UI" table; none when the name is absent
    // or its value is not a dictionary.
    std::optional<UiEntry> entry(const QString &name, const Bundle *bundle) const;

private:
    PlistDictionary entries_;
};
