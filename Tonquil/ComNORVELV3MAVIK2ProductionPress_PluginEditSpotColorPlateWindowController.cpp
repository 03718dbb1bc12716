/*
 * Runs a modal dialog that edits a comma-separated list of spot colour names. The string is split
 * into spot_replace_data, the list that counts; the table is only a view of it, rebuilt by
 * reloadTable after each change. The original string is kept, and comparing it with spotNames()
 * decides whether OK is enabled and whether cancelling asks first. Colour values live apart in
 * spot_data_dic, which is replaced after a choice in the selection window and gives both the
 * swatch and iconColorWithString their colours.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginIconedCell.h"
#include "ui_EditSpotColorPlateWindow.h"

#include "Presenter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

using Editor = ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController;

namespace {

enum Column { IndexColumn = 0, NameColumn = 1 };

// Fields 3 to 6 of a spot data string are the cyan, magenta, yellow and black percentages.
QColor cmykOfSpotData(const QStringList &fields)
{
    // A name without data arrives as an empty list and gives an invalid colour, which callers test
    // for. A percentage of 50 becomes 0.5 below.
    if (fields.size() <= 1)
        return {};
    return QColor::fromCmykF(float(PickerRows::number(fields, 3) / 100), float(PickerRows::number(fields, 4) / 100),
                             float(PickerRows::number(fields, 5) / 100), float(PickerRows::number(fields, 6) / 100), 1.0f);
}

} // namespace

Editor::ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController(const Bundle *bundle,
                                                                                 PickerRows::ListGetter spotListGetter,
                                                                                 QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::EditSpotColorPlateWindow>()), plugInBundle(bundle),
      spotListGetter_(std::move(spotListGetter))
{
    ui_->setupUi(this);
    ui_->tableReplace->setModel(&model_);
    ui_->tableReplace->setItemDelegateForColumn(NameColumn, new ComNORVELV3MAVIK2ProductionPress_PluginIconedCell(this, this));
    // The index column numbers the rows already; the names take the width left.
    ui_->tableReplace->verticalHeader()->hide();
    ui_->tableReplace->horizontalHeader()->setStretchLastSection(true);
    awakeFromNib();
    connect(ui_->buttonAdd, &QPushButton::clicked, this, &Editor::tableReplaceAdd);
    connect(ui_->selectButton, &QPushButton::clicked, this, &Editor::selectSpotColor);
    connect(ui_->buttonDel, &QPushButton::clicked, this, &Editor::tableReplaceDel);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &Editor::cancelButtonAction);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] { stopModal(1); });
    // setModel gives the table a new selection model, so this connection has to come after it.
    connect(ui_->tableReplace->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Editor::tableViewSelectionDidChange);
}

// Defaulted here, where the Ui class is complete, as unique_ptr needs the full type to delete it.
Editor::~ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController() = default;

void Editor::awakeFromNib()
{
    ui_->boxColor->setFrameShape(QFrame::NoFrame);
    ui_->cancelButton->setText(localized(QStringLiteral("LABEL_CANCEL")));
    ui_->okButton->setText(localized(QStringLiteral("LABEL_OK")));
    setWindowTitle(localized(QStringLiteral("LABEL_SPOTCOLOR_EDIT")));
    ui_->spotColorTitle->setText(localized(QStringLiteral("LABEL_SPOTCOLOR_TITLE")));
    ui_->buttonAdd->setText(localized(QStringLiteral("LABEL_ADD")));
    ui_->buttonDel->setText(localized(QStringLiteral("LABEL_DELETE")));
    ui_->selectButton->setText(localized(QStringLiteral("LABEL_SELECT")));
}

int Editor::runModalWithSpotNames(const QString &value)
{
    printOptionStringOrg = value;
    // "A,,B" gives the two names A and B, and an empty string gives an empty table.
    spot_replace_data = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    reloadTable();
    ui_->tableReplace->scrollToBottom();
    // Nothing is changed or selected yet, and reloadTable sends no selection signal, so both
    // buttons are set by hand.
    ui_->okButton->setEnabled(false);
    ui_->buttonDel->setEnabled(false);
    return Presenter::instance().runModal(this);
}

QString Editor::rowText(const QString &name) const
{
    // iconColorWithString takes this text apart again, so the two must change together. The
    // two-argument arg() fills both places in one pass, so a "%1" inside a name stays as it is.
    return QStringLiteral("(%1) = (%2)").arg(localized(QStringLiteral("LABEL_SPOTCOLOR")), name);
}

void Editor::reloadTable()
{
    // Keeps tableViewSelectionDidChange from running while the rows are rebuilt. The old selection
    // is lost, so a caller that wants a selected row has to select it afterwards.
    const QSignalBlocker quiet(ui_->tableReplace->selectionModel());
    model_.clear();
    // clear() removes the header items too, so the labels and the alignment are set again each
    // time.
    model_.setHorizontalHeaderLabels({localized(QStringLiteral("LABEL_INDEX")), localized(QStringLiteral("LABEL_SPECIFIED_SPOT_COLOR"))});
    model_.horizontalHeaderItem(NameColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (qsizetype row = 0; row < spot_replace_data.size(); ++row) {
        auto *index = new QStandardItem(QString::number(row + 1));
        const QString text = rowText(spot_replace_data.at(row));
        model_.appendRow({index, new QStandardItem(text)});
    }
    ui_->tableReplace->resizeColumnToContents(IndexColumn);
}

int Editor::selectedRow() const
{
    const QModelIndexList rows = ui_->tableReplace->selectionModel()->selectedRows();
    // Answers -1 when no row is selected; callers check for it before they index the list.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Editor::selectLastRow()
{
    // Expects a list that is not empty. The direct call below updates the buttons and the swatch
    // even when selecting the row sends no signal.
    ui_->tableReplace->selectRow(int(spot_replace_data.size()) - 1);
    tableViewSelectionDidChange();
}

void Editor::tableViewSelectionDidChange()
{
    const int row = selectedRow();
    ui_->buttonDel->setEnabled(row >= 0);
    // Compares contents and does not remember edits: adding a name and deleting it again disables
    // OK once more.
    ui_->okButton->setEnabled(spotNames() != printOptionStringOrg);
    // The text field must be set before replaceTableAction, because changeSpotColor looks up the
    // colour by that text.
    if (row >= 0 && row < spot_replace_data.size())
        ui_->spotColorText->setText(spot_replace_data.at(row));
    replaceTableAction();
}

void Editor::replaceTableAction()
{
    const int row = selectedRow();
    // For a name without colour data the swatch keeps the colour it had.
    if (row >= 0 && row < spot_replace_data.size() && spot_data_dic.contains(spot_replace_data.at(row)))
        changeSpotColor();
}

void Editor::changeSpotColor()
{
    const QColor color = cmykOfSpotData(spot_data_dic.value(ui_->spotColorText->text()));
    if (color.isValid())
        ui_->boxColor->setFillColor(color);
}

void Editor::setSpotDataDictionary(const SpotData &spotData)
{
    spot_data_dic = spotData;
    reloadTable();
    changeSpotColor();
}

void Editor::selectSpotColor()
{
    // Made at the first use and then kept, so later choices run the same window again.
    if (!selectSpotColorWindow)
        selectSpotColorWindow = std::make_unique<ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController>(
            QList<QStringList>{}, plugInBundle, spotListGetter_, this);
    // Any answer but 1 leaves the name, the colour data and the table as they were.
    if (selectSpotColorWindow->runModal() != 1)
        return;
    // The name goes in first, since setSpotDataDictionary ends by looking up the swatch colour
    // under it. When the window has no dictionary, an empty one replaces the old data.
    ui_->spotColorText->setText(selectSpotColorWindow->selectedFile());
    setSpotDataDictionary(selectSpotColorWindow->spotDataDictionary().value_or(SpotData{}));
}

void Editor::tableReplaceAdd()
{
    const QString name = ui_->spotColorText->text();
    if (name.isEmpty()) {
        PickerRows::alert(plugInBundle, QStringLiteral("LABEL_ALERT_COLOR_ERR"), QStringLiteral("LABEL_ALERT_SELECT_SPOTCOLOR"));
        return;
    }
    // A comma would split the name in two when the string is read again, and " = " would give
    // iconColorWithString three parts instead of two.
    if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char(';'))) {
        PickerRows::alert(plugInBundle, QStringLiteral("LABEL_ALERT_SELECT_SPOTCOLOR_SPTEXT"), QString());
        return;
    }
    // A name already in the list moves to the end and is not doubled: adding A to A, B, C gives B,
    // C, A.
    spot_replace_data.removeAll(name);
    spot_replace_data.append(name);
    reloadTable();
    ui_->tableReplace->scrollToBottom();
    selectLastRow();
}

void Editor::tableReplaceDel()
{
    const int row = selectedRow();
    if (row < 0 || row >= spot_replace_data.size())
        return;
    const int answer = Presenter::instance().runAlert(
        {localized(QStringLiteral("LABEL_ASK_DELETE")), QString(),
         {localized(QStringLiteral("LABEL_OK")), localized(QStringLiteral("LABEL_CANCEL"))}});
    // Any answer but the default one keeps the row.
    if (answer != AlertAnswer::Default)
        return;
    spot_replace_data.removeAt(row);
    reloadTable();
    // selectLastRow needs a row, and the rebuild sent no signal, so with an empty list the buttons
    // are updated here. Otherwise the last row is selected, wherever the deleted one stood.
    if (spot_replace_data.isEmpty()) {
        ui_->buttonDel->setEnabled(false);
        ui_->okButton->setEnabled(spotNames() != printOptionStringOrg);
        return;
    }
    selectLastRow();
}

void Editor::cancelButtonAction()
{
    // Without changes the dialog closes at once. With changes, only the alternate answer returns
    // to it; any other discards them.
    if (spotNames() != printOptionStringOrg) {
        const int answer = Presenter::instance().runAlert(
            {localized(QStringLiteral("LABEL_ASK_DISCARDCHANGE")), QString(),
             {localized(QStringLiteral("LABEL_OK")), localized(QStringLiteral("LABEL_CANCEL"))}});
        if (answer == AlertAnswer::Alternate)
            return;
    }
    stopModal(0);
}

void Editor::stopModal(int tag)
{
    // The tag becomes the dialog's result code: 1 from the OK button, 0 from cancelling.
    done(tag);
}

// Reverses rowText: "(L) = (Gold)" splits into "(L)" and "(Gold)", and dropping the first and last
// of the 6 characters leaves "Gold" to look up. Text that does not split into exactly two parts
// gives an invalid colour; another label, or a name without data, gives the blank one, which is
// CMYK with no ink.
QColor Editor::iconColorWithString(const QString &text) const
{
    const QStringList parts = text.split(QStringLiteral(" = "));
    if (parts.size() != 2)
        return {};
    const QColor blank = QColor::fromCmykF(0, 0, 0, 0, 1.0f);
    if (parts.first() != QStringLiteral("(%1)").arg(localized(QStringLiteral("LABEL_SPOTCOLOR"))))
        return blank;
    const QString bracketed = parts.last();
    const QString name = bracketed.size() >= 2 ? bracketed.mid(1, bracketed.size() - 2) : QString();
    const QColor color = cmykOfSpotData(spot_data_dic.value(name));
    return color.isValid() ? color : blank;
}

QString Editor::localized(const QString &key) const
{
    return PickerRows::localized(plugInBundle, key);
}
