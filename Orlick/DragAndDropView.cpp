/*
 * Follows a drag over the widget from enter to leave or drop, and passes the local paths to the
 * delegate. The dragging flag is the only state the handlers share: it is set when a drag is
 * accepted, and each change repaints the frame.
 */
#include "DragAndDropView.h"

#include "DragAndDropViewDelegate.h"

#include "FileName.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

DragAndDropView::DragAndDropView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

QStringList DragAndDropView::fileListInDraggingInfo(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(FileName::fromLocalFileUrl(url));
    }
    return paths;
}

void DragAndDropView::setDragging(bool dragging)
{
    mbDragging = dragging;
    update();
}

void DragAndDropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (fileListInDraggingInfo(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setDragging(true);
}

void DragAndDropView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDragging(false);
    event->accept();
}

void DragAndDropView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the frame is taken away here.
    setDragging(false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (moDelegate)
        moDelegate->droppedFiles(fileListInDraggingInfo(event->mimeData()));
}

void DragAndDropView::paintEvent(QPaintEvent *event)
{
    if (!mbDragging)
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), draggingFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge: a width of 2.0 needs an inset of 1.0 for the
    // whole stroke to fall inside.
    const qreal inset = draggingFrameWidth / 2;
    painter.drawRect(QRectF(event->rect()).adjusted(inset, inset, -inset, -inset));
}
