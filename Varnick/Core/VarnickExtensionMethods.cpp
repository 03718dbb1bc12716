/*
 * Answers false for a null window before calling anything on it.
 */
#include "VarnickExtensionMethods.h"

#include <QWidget>

bool VarnickExtensionMethods::isShown(const QWidget *windowOrNull)
{
    return windowOrNull && windowOrNull->isVisible();
}
