#pragma once

#include <QStringList>
#include <QWidget>

class DragAndDropViewDelegate;
class QMimeData;

// The drop area of the launcher window. It accepts files (local file URLs) with the copy
// operation, frames itself in the selection colour while a drag is over it, and hands the
// dropped paths to its delegate, which it does not own. Main thread.
class DragAndDropView : public QWidget {
    Q_OBJECT
public:
    // Width of the frame drawn while a drag is over the view.
    static constexpr qreal draggingFrameWidth = 2.0;

    explicit DragAndDropView(QWidget *parent = nullptr);

    // The local file paths that the drag carries, in its order, each with the bytes of its name
    // (see FileName); nothing else.
    static QStringList fileListInDraggingInfo(const QMimeData *data);

    bool isDragging() const { return mbDragging; }
    void setDragging(bool dragging);
    void setDelegate(DragAndDropViewDelegate *delegate) { moDelegate = delegate; }
    void setMoDelegateInit() { moDelegate = nullptr; }
    DragAndDropViewDelegate *delegate() const { return moDelegate; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mbDragging = false;
    DragAndDropViewDelegate *moDelegate = nullptr;
};
