#include "PanePlugInMgr.h"

#include "Bundle.h"

#include <QComboBox>

#include <limits>

namespace {

// Where numbering continues in a profile pop-up: the prefixes of the next items' values and
// titles, and the number of the last item.
struct Numbering {
    QString valuePrefix;
    QString titlePrefix;
    qint64 last = 0;
};

qsizetype firstDigit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) >= u'0' && text.at(i) <= u'9')
            return i;
    }
    return -1;
}

// The leading decimal digits of TEXT as a number, saturating rather than overflowing.
qint64 leadingNumber(const QString &text)
{
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        number = std::min<qint64>(number * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return number;
}

// An empty menu starts from the format: its prefix before the final "%d", titled by the pane's
// strings table.
Numbering numberingOfFormat(const QString &format, const Bundle *bundle)
{
    const QString marker = QStringLiteral("%d");
    Numbering numbering;
    numbering.valuePrefix = format.endsWith(marker) ? format.chopped(marker.size()) : QString();
    numbering.titlePrefix = bundle ? bundle->localizedString(numbering.valuePrefix) : numbering.valuePrefix;
    return numbering;
}

// A menu continues from its last item's value when that value holds a number; otherwise from 1
// with empty prefixes.
Numbering numberingOfLastItem(const QString &title, const QString &value)
{
    const qsizetype digit = value.isNull() ? -1 : firstDigit(value);
    if (digit < 0)
        return {};
    const QString numberText = value.mid(digit);
    return {value.left(digit), title.endsWith(numberText) ? title.chopped(numberText.size()) : QString(),
            leadingNumber(numberText)};
}

} // namespace

void PanePlugInMgr::buildProfileMenus(PanePlugInInterface &pane, const Bundle *bundle)
{
    const std::optional<PanePlugInInterface::ProfileUiInformations> descriptions = pane.profileUiInformations();
    if (!descriptions)
        return;
    for (const auto &[keyword, description] : *descriptions) {
        QComboBox *menu = description.profileUiControl;
        if (!menu)
            continue;
        const int lastIndex = menu->count() - 1;
        const Numbering numbering =
            lastIndex < 0 ? numberingOfFormat(description.fmtOptionKeywod, bundle)
                          : numberingOfLastItem(menu->itemText(lastIndex),
                                                representedObjectOfMenuItem(menu, lastIndex,
                                                                            PanePlugInContract::optionKeywordKey)
                                                    .toString());
        for (qint64 n = numbering.last + 1; n <= description.profileNoMax; ++n) {
            addMenuItem(menu, keyword, numbering.titlePrefix + QString::number(n),
                        numbering.valuePrefix + QString::number(n));
        }
    }
}
