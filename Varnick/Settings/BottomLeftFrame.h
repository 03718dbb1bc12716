#pragma once

#include "VarnickSettingsExport.h"

#include <QRect>
#include <QRectF>

// The option controls lay out their parts in frames whose origin is the bottom-left corner of
// the control, y counting upwards. Qt counts from the top-left corner, y downwards: this is the
// one place that turns one into the other.
namespace BottomLeftFrame {

// The Qt frame of a part with the bottom-left frame FRAME inside a view VIEW_HEIGHT tall.
VARNICK_SETTINGS_EXPORT QRect toQt(const QRectF &frame, qreal viewHeight);
// The bottom-left frame of a part with the Qt frame FRAME inside a view VIEW_HEIGHT tall.
VARNICK_SETTINGS_EXPORT QRectF fromQt(const QRect &frame, qreal viewHeight);

}
