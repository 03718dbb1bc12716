#pragma once

#include "PickerRows.h"

#include <QDialog>
#include <QHash>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>
#include <optional>

class Bundle;
namespace Ui {
class SelectSpotColorWindow;
}

// The modal picker of a spot colour from the print server's library, filtered by category,
// with a colour column. Rows are fetched only when the user asks and kept while the picker
// lives; a fetch that brings nothing keeps the rows and categories as they were. It closes with
// 1 (OK, only with a usable selected name) or 0 (Cancel). Main thread only.
class ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController final : public QDialog {
    Q_OBJECT

public:
    // A spot colour's fields for its swatch, kept as a list so that a field holding ","
    // cannot shift the others: fields 3 to 6 are its C, M, Y, K percentages.
    using SpotData = QHash<QString, QStringList>;

    ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController(const QList<QStringList> &defaultList,
                                                                          const Bundle *plugInBundle,
                                                                          PickerRows::ListGetter listGetter,
                                                                          QWidget *parent = nullptr);
    ~ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController() override;

    void updateFileList();
    // Lists the rows of the selected category and clears the selection.
    void updateCurrentFileList();
    void stopModal(int tag);
    // Name to spot data of every fetched row (a later row of the same name wins); nothing when
    // nothing was fetched.
    std::optional<SpotData> spotDataDictionary() const;
    QString selectedFile() const;
    int runModal();

    const QList<QStringList> &currentList() const { return _currentList; }

private:
    void initCtrl();
    void addCategory(const QString &category);
    void reloadTable();
    QString localized(const QString &key) const;

    std::unique_ptr<Ui::SelectSpotColorWindow> ui_;
    QStandardItemModel model_;
    PickerRows::ListGetter listGetter_;
    QList<QStringList> _defaultList;
    QList<QStringList> _fileList;
    QList<QStringList> _currentList;
    bool fetched_ = false;
    const Bundle *_plugInBundle = nullptr;
};
