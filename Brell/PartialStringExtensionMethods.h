#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;

namespace PartialStringExtensionMethods {

// Type-select for a view whose column values are strings. The column is found by its
// identifier (columnWithIdentifier of ControlUtil). The first row whose value in that column
// begins with the typed text, without regard to case, is offered to selectionShouldChange (the
// view's owner, which may refuse; empty: it agrees); when it agrees that row alone is selected
// and scrolled into view and the answer is true. After a refusal no later row is tried; when no
// row matches, or the view has no such column, nothing changes and the answer is false.
bool selectRowWithPartialString(QAbstractItemView *view, const QString &typed, const QString &columnIdentifier,
                                const std::function<bool()> &selectionShouldChange = {});

} // namespace PartialStringExtensionMethods
