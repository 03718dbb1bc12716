/*
 * Keeps two row lists: all rows last fetched, and the part of them that passes the chosen
 * category. A fetch replaces the first list, rebuilds the category box from it and then filters
 * into the second, from which the table is filled. The table and the second list share one order,
 * which is how a selected table row is traced back to its data. After the dialog closes, the
 * caller reads the picked name and the colour data from the lists, which outlive the run.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController.h"

#include "ui_SelectSpotColorWindow.h"

#include "Presenter.h"

#include <QComboBox>
#include <QPushButton>

using SpotWindow = ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController;

namespace {

// Positions in a fetched row. The four process colours stand side by side from CyanField, so they
// take up fields 6 to 9.
enum Field { NumberField = 0, CategoryField = 1, NameField = 2, CyanField = 6 };
enum Column { CategoryColumn = 0, ColorColumn = 1, NameColumn = 2 };

const QString allCategory = QStringLiteral("All");
const QString userCategory = QStringLiteral("USER");

const QStringList initialCategories = {allCategory,
                                       QStringLiteral("DIC"),
                                       QStringLiteral("PANTONE+ Metallics Coated"),
                                       QStringLiteral("PANTONE+ Pastels & Neons Coated"),
                                       QStringLiteral("PANTONE+ Pastels & Neons Uncoated"),
                                       QStringLiteral("PANTONE+ Premium Metallics Coated"),
                                       QStringLiteral("PANTONE+ Solid Coated-V3"),
                                       QStringLiteral("PANTONE+ Solid Uncoated-V3"),
                                       QStringLiteral("TOYO"),
                                       userCategory};

// The colour column's percentages are whole numbers.
QColor rowColor(const QStringList &row)
{
    // The fraction is cut, not rounded: 45.7 becomes 45 and then 0.45. Qt answers an invalid
    // colour when a component falls outside 0 to 1, that is, when a percentage is below 0 or above
    // 100.
    const auto percent = [&row](int field) { return float(int(PickerRows::number(row, field))) / 100.0f; };
    return QColor::fromCmykF(percent(CyanField), percent(CyanField + 1), percent(CyanField + 2), percent(CyanField + 3),
                             1.0f);
}

} // namespace

SpotWindow::ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController(const QList<QStringList> &defaultList,
                                                                                  const Bundle *plugInBundle,
                                                                                  PickerRows::ListGetter listGetter,
                                                                                  QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SelectSpotColorWindow>()), listGetter_(std::move(listGetter)),
      _defaultList(defaultList), _fileList(defaultList), _currentList(defaultList), _plugInBundle(plugInBundle)
{
    // The widgets exist from here on, so the steps that fill the category box and the table must
    // follow.
    ui_->setupUi(this);
    ui_->_tableView->setModel(&model_);
    PickerRows::setUpTable(ui_->_tableView, [this] { stopModal(1); });
    initCtrl();
    reloadTable();
    connect(ui_->_ok, &QPushButton::clicked, this, [this] { stopModal(1); });
    connect(ui_->_cansel, &QPushButton::clicked, this, [this] { stopModal(0); });
    connect(ui_->_updateButton, &QPushButton::clicked, this, [this] { updateFileList(); });
    // The activated signal comes from a user's choice alone. Filling the box or setting its index
    // in code does not start the filter, so such code has to call updateCurrentFileList itself.
    connect(ui_->_category, &QComboBox::activated, this, [this] { updateCurrentFileList(); });
}

SpotWindow::~ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController() = default;

void SpotWindow::initCtrl()
{
    ui_->_category->clear();
    // Each entry shows the localized title and carries the raw category as its data. The filter
    // and the duplicate search both work on the data.
    for (const QString &category : initialCategories)
        ui_->_category->addItem(localized(category), category);
    ui_->_labelColorCount->hide();
    ui_->_colorCount->hide();
}

// A category already listed moves to the end, so each is listed once, at its last occurrence.
void SpotWindow::addCategory(const QString &category)
{
    // For rows of the categories A, B, A the box first gets A and B; the second A then removes the
    // earlier one, leaving B, A.
    const int existing = ui_->_category->findData(category);
    if (existing >= 0)
        ui_->_category->removeItem(existing);
    ui_->_category->addItem(localized(category), category);
}

void SpotWindow::updateFileList()
{
    // A missing getter and a getter that brings no list end here alike, before anything is
    // changed. A list that was brought but is empty goes on and replaces the rows.
    const auto rows = listGetter_ ? listGetter_() : std::nullopt;
    if (!rows)
        return;
    _fileList = *rows;
    fetched_ = true;
    ui_->_category->clear();
    addCategory(allCategory);
    for (const QStringList &row : std::as_const(_fileList))
        addCategory(PickerRows::field(row, CategoryField));
    // Added after the rows' own categories, so it is listed last even when some row already
    // brought it in.
    addCategory(userCategory);
    // The box was rebuilt, so the filter goes back to all rows; the explicit call below fills the
    // table.
    ui_->_category->setCurrentIndex(0);
    updateCurrentFileList();
}

void SpotWindow::updateCurrentFileList()
{
    // The filter compares the raw categories, never their localized titles.
    const QString category = ui_->_category->currentData().toString();
    // Rebuilt from the full list each time, so going from a narrow category to a wider one needs
    // no new fetch.
    _currentList.clear();
    for (const QStringList &row : std::as_const(_fileList)) {
        if (category == allCategory || PickerRows::field(row, CategoryField) == category)
            _currentList.append(row);
    }
    reloadTable();
}

void SpotWindow::reloadTable()
{
    // Clearing the model drops the column headers too, which is why they are set again on each
    // reload.
    model_.clear();
    model_.setHorizontalHeaderLabels({localized(QStringLiteral("LABEL_CATEGORY")), localized(QStringLiteral("Color")),
                                      localized(QStringLiteral("LABEL_SPOTCOLOR_NAME"))});
    for (const QStringList &row : std::as_const(_currentList)) {
        // The colour cell has no text; its background is the swatch. The model takes ownership of
        // the items once the row is appended.
        auto *color = new QStandardItem(QString());
        color->setData(rowColor(row), Qt::BackgroundRole);
        model_.appendRow({new QStandardItem(localized(PickerRows::field(row, CategoryField))), color,
                          new QStandardItem(PickerRows::field(row, NameField))});
    }
    PickerRows::fitColumns(ui_->_tableView);
    ui_->_tableView->clearSelection();
}

std::optional<SpotWindow::SpotData> SpotWindow::spotDataDictionary() const
{
    // Rows given to the constructor count as data before any fetch. A fetch that brought an empty
    // list answers an empty table rather than nothing, so a caller can tell the two apart.
    if (!fetched_ && _fileList.isEmpty())
        return std::nullopt;
    SpotData spotData;
    for (const QStringList &row : _fileList) {
        QStringList fields;
        // Moves row fields 3 to 9 to positions 0 to 6, so the percentages at 6 to 9 land at 3 to
        // 6, where SpotData expects them. Position 7 is then "0", position 8 the row's number, and
        // positions 9 and 10 are "0", eleven entries in all.
        for (int field = 3; field <= 9; ++field)
            fields << PickerRows::field(row, field);
        fields << QStringLiteral("0") << PickerRows::field(row, NumberField) << QStringLiteral("0") << QStringLiteral("0");
        spotData.insert(PickerRows::field(row, NameField), fields);
    }
    return spotData;
}

QString SpotWindow::selectedFile() const
{
    // The lookup goes by position, so _currentList must not change without a reload of the table.
    const QStringList *row = PickerRows::selectedRow(ui_->_tableView, _currentList);
    return row ? PickerRows::field(*row, NameField) : QString();
}

void SpotWindow::stopModal(int tag)
{
    if (tag == 1) {
        const QString name = selectedFile();
        if (name.isNull()) {
            PickerRows::alert(_plugInBundle, QStringLiteral("FILE_NON_SELECT_MSG"), QStringLiteral("FILE_SELECT_MSG"));
            return;
        }
        // The plate editor joins its names with ",", so a name such as "Gold,Matte" would read as
        // two. Names holding ";" or "=" are refused as well. The return skips done, so the picker
        // stays open for another choice.
        if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(';')) || name.contains(QLatin1Char('='))) {
            PickerRows::alert(_plugInBundle, QStringLiteral("FILE_CANT_SELECT_MSG"), QString());
            return;
        }
    }
    done(tag);
}

int SpotWindow::runModal()
{
    // The texts are set on each run, before the presenter shows the dialog. Rows and category are
    // left alone, so a second run starts with those of the first.
    setWindowTitle(localized(QStringLiteral("LABEL_SPOTCOLOR_LIBRARY")));
    ui_->_label->setText(localized(QStringLiteral("LABEL_SELECT_CATEGORY")));
    ui_->_ok->setText(localized(QStringLiteral("LABEL_OK")));
    ui_->_cansel->setText(localized(QStringLiteral("LABEL_CANCEL")));
    ui_->_updateButton->setText(localized(QStringLiteral("LABEL_UPDATING_LIST")));
    return Presenter::instance().runModal(this);
}

QString SpotWindow::localized(const QString &key) const
{
    return PickerRows::localized(_plugInBundle, key);
}
