#pragma once

#include "TitlelessPanel.h"

// The about panel: a left or right mouse press or a key press ends its modal run with
// endedByUser; the other input events (moves, releases, the middle button, the wheel) are
// dropped, so nothing inside reacts to them. Painting, exposing and closing pass as usual.
// Main thread only.
class AboutPanel : public TitlelessPanel {
    Q_OBJECT
public:
    static constexpr int endedByUser = -1000;
    static constexpr int endedByClosing = -1001;

    explicit AboutPanel(QWidget *parent = nullptr) : TitlelessPanel(parent) {}

protected:
    bool event(QEvent *event) override;
};
