#pragma once

#include <QFileInfo>
#include <QStorageInfo>
#include <QString>

// The name a classic path gives a mounted volume: its label, else the name of its mount folder,
// else its device's name. Header-only: the applets' small programs, which link no library of
// ours, turn classic paths back with it.
inline QString volumeName(const QStorageInfo &volume)
{
    if (!volume.name().isEmpty())
        return volume.name();
    const QString mountFolder = QFileInfo(volume.rootPath()).fileName();
    if (!mountFolder.isEmpty())
        return mountFolder;
    return QFileInfo(QString::fromLocal8Bit(volume.device())).fileName();
}
