#pragma once

#include "ComNORVELV3MAVIK2ProductionPress_PluginIconProperty.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController.h"
#include "PickerRows.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>

class Bundle;
namespace Ui {
class EditSpotColorPlateWindow;
}

// The modal editor of a list of spot-colour names whose plates special toner replaces: a
// numbered table of the names with a swatch per row, a name field, and Add, Delete and Select.
// The value it edits is the names joined by ","; it closes with 1 (OK, enabled once the list
// differs from the value it was opened with) or 0 (Cancel, which asks before discarding
// changes). Main thread only.
class ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController final
    : public QDialog,
      public ComNORVELV3MAVIK2ProductionPress_PluginIconProperty {
    Q_OBJECT

public:
    ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController(const Bundle *plugInBundle,
                                                                               PickerRows::ListGetter spotListGetter,
                                                                               QWidget *parent = nullptr);
    ~ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController() override;

    // Starts a new edit from the value and runs the editor through the presenter; answers the
    // closing tag.
    int runModalWithSpotNames(const QString &value);
    QString spotNames() const { return spot_replace_data.join(QLatin1Char(',')); }

    // The swatch colour of a row from its displayed text; invalid (no swatch) when the text is
    // not of the row form.
    QColor iconColorWithString(const QString &text) const override;
    using SpotData = ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController::SpotData;
    // Replaces the library's colour data, name to spot data.
    void setSpotDataDictionary(const SpotData &spotData);
    // Runs the library picker (made on first use and kept); OK takes its name and colour data.
    void selectSpotColor();

    void tableReplaceAdd();
    void tableReplaceDel();
    void cancelButtonAction();
    void stopModal(int tag);

private:
    void awakeFromNib();
    void tableViewSelectionDidChange();
    void replaceTableAction();
    void changeSpotColor();
    int selectedRow() const;
    void reloadTable();
    void selectLastRow();
    QString rowText(const QString &name) const;
    QColor spotColor(const QString &name) const;
    QString localized(const QString &key) const;

    std::unique_ptr<Ui::EditSpotColorPlateWindow> ui_;
    QStandardItemModel model_;
    const Bundle *plugInBundle = nullptr;
    PickerRows::ListGetter spotListGetter_;
    QStringList spot_replace_data;
    QString printOptionStringOrg;
    SpotData spot_data_dic;
    std::unique_ptr<ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController> selectSpotColorWindow;
};
