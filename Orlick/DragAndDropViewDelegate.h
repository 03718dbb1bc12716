#pragma once

#include <QStringList>

// What a drop area tells the object that takes its drops: the paths of the files dropped, in
// the order the drag gave them. Main thread.
class DragAndDropViewDelegate {
public:
    virtual void droppedFiles(const QStringList &paths) = 0;

protected:
    ~DragAndDropViewDelegate() = default;
};
