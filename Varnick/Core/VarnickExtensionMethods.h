#pragma once

class QWidget;

// Window-controller helpers of Varnick.
class VarnickExtensionMethods {
public:
    // Whether a controller's window is shown: it has been loaded (the pointer is set) and is
    // visible. Asking never loads the window.
    static bool isShown(const QWidget *windowOrNull);
};
