#include "PickerRows.h"

#include "Bundle.h"
#include "Presenter.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

QString PickerRows::localized(const Bundle *bundle, const QString &key)
{
    return bundle ? bundle->localizedString(key) : key;
}

void PickerRows::alert(const Bundle *bundle, const QString &titleKey, const QString &messageKey)
{
    Presenter::instance().runAlert({localized(bundle, titleKey), messageKey.isEmpty() ? QString() : localized(bundle, messageKey),
                                    {localized(bundle, QStringLiteral("LABEL_OK"))}});
}

const QStringList *PickerRows::selectedRow(const QAbstractItemView *view, const QList<QStringList> &rows)
{
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= rows.size())
        return nullptr;
    return &rows.at(selected.first().row());
}
