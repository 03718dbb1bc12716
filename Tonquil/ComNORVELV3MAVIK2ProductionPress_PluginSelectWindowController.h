#pragma once

#include "PickerRows.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>

class Bundle;
namespace Ui {
class SelectWindow;
}

// The modal picker of a pattern, an imposition pattern or a calibration stored on the print
// server. It opens empty and fetches its rows (name, comment, date and time, and for a
// calibration the sides it serves) only when the user asks; a calibration picker keeps only the
// calibrations of its side. It closes with 1 (OK, only with a selected row) or 0 (Cancel).
// Main thread only.
class ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController final : public QDialog {
    Q_OBJECT

public:
    // A first element of the initial list containing this text names the side of a calibration
    // picker instead of being a row.
    static constexpr char calibrationTypeMarker[] = "_CalibrationType";

    ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController(const QList<QStringList> &defaultList,
                                                                  const Bundle *plugInBundle,
                                                                  PickerRows::ListGetter listGetter,
                                                                  QWidget *parent = nullptr);
    ~ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController() override;

    // Fetches the rows again, keeps those of the picker's side and clears the selection, so that
    // an old row index never picks another file.
    void updateFileList();
    // Ends the modal run with the tag, unless it is OK and no row is selected.
    void stopModal(int tag);
    // The name of the selected row; null without a selection.
    QString selectedFile() const;
    // Sets the texts and runs the picker through the presenter; answers the closing tag.
    int runModal();

    QString displayType() const { return _displayType; }
    const QList<QStringList> &currentList() const { return _currentList; }

private:
    bool keeps(const QStringList &row) const;
    void reloadTable();
    QString localized(const QString &key) const;

    std::unique_ptr<Ui::SelectWindow> ui_;
    QStandardItemModel model_;
    PickerRows::ListGetter listGetter_;
    QList<QStringList> _defaultList;
    QList<QStringList> _currentList;
    QString _displayType;
    const Bundle *_plugInBundle = nullptr;
};
