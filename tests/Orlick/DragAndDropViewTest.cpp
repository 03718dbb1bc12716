/*
 * Drives the drop view with synthetic Qt drag events and checks which paths it extracts, when it
 * shows itself as dragging and what its delegate receives. A test sends an enter event first and
 * then a drop or a leave; sendEvent delivers at once, so the state can be read on the next line.
 */
#include "DragAndDropView.h"
#include "DragAndDropViewDelegate.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Keeps one list per call, so one call with two paths differs from two calls with one path each.
class RecordingDelegate : public DragAndDropViewDelegate {
public:
    void droppedFiles(const QStringList &paths) override { drops.append(paths); }
    QList<QStringList> drops;
};

// The caller owns the result; the events only point to it, so it must outlive them.
QMimeData *filesData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void sendEnter(DragAndDropView &view, const QMimeData *data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
}

// True when the drop was accepted and ended as a copy, although a move was offered too.
bool sendDrop(DragAndDropView &view, const QMimeData *data)
{
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace

TEST(DragAndDropView, TakesOnlyLocalFilesInDragOrder)
{
    // Of three URLs the web one is left out; the space, backslash and quote in the others survive.
    std::unique_ptr<QMimeData> data(filesData({QUrl::fromLocalFile("/tmp/b file.pdf"), QUrl("https://example.com/x.pdf"),
                                              QUrl::fromLocalFile("/tmp/a\\\"q.ps")}));
    EXPECT_EQ(DragAndDropView::fileListInDraggingInfo(data.get()),
              QStringList({"/tmp/b file.pdf", "/tmp/a\\\"q.ps"}));
    QMimeData text;
    text.setText("/tmp/not-a-file-drag");
    EXPECT_TRUE(DragAndDropView::fileListInDraggingInfo(&text).isEmpty());
    EXPECT_TRUE(DragAndDropView::fileListInDraggingInfo(nullptr).isEmpty());
}

TEST(DragAndDropView, DropHandsThePathsToTheDelegateWithCopy)
{
    DragAndDropView view;
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    std::unique_ptr<QMimeData> data(filesData({QUrl::fromLocalFile("/tmp/one.pdf"), QUrl::fromLocalFile("/tmp/two.pdf")}));

    sendEnter(view, data.get());
    EXPECT_TRUE(view.isDragging());
    EXPECT_TRUE(sendDrop(view, data.get()));
    EXPECT_FALSE(view.isDragging());
    // Stops here on a wrong count, as first() needs a non-empty list.
    ASSERT_EQ(delegate.drops.size(), 1);
    EXPECT_EQ(delegate.drops.first(), QStringList({"/tmp/one.pdf", "/tmp/two.pdf"}));
}

TEST(DragAndDropView, LeavingEndsTheDraggingFrame)
{
    DragAndDropView view;
    std::unique_ptr<QMimeData> data(filesData({QUrl::fromLocalFile("/tmp/one.pdf")}));
    sendEnter(view, data.get());
    ASSERT_TRUE(view.isDragging());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isDragging());
}

TEST(DragAndDropView, DragWithoutFilesIsRefused)
{
    DragAndDropView view;
    QMimeData text;
    text.setText("plain words");
    // Built here because sendEnter does not give back the event whose accepted state is checked.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view.isDragging());
}

TEST(DragAndDropView, ClearedDelegateHearsNothingButTheDropSucceeds)
{
    DragAndDropView view;
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    // From here the recorder gets no call, yet the drop is still accepted as a copy.
    view.setMoDelegateInit();
    std::unique_ptr<QMimeData> data(filesData({QUrl::fromLocalFile("/tmp/one.pdf")}));
    sendEnter(view, data.get());
    EXPECT_TRUE(sendDrop(view, data.get()));
    EXPECT_TRUE(delegate.drops.isEmpty());
}
