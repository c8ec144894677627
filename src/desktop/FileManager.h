#pragma once

#include <QObject>
#include <QString>

// The desktop's file manager, asked to show a file selected in its folder
// (org.freedesktop.FileManager1.ShowItems on the session bus). Where none
// answers, the file comes back through notShown, for the caller to open its
// folder instead.
class FileManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileManager)

public:
    explicit FileManager(QObject *parent = nullptr);
    ~FileManager() override;

    // Returns at once; the file manager answers later.
    void showFile(const QString &path);

signals:
    void notShown(const QString &path);
};
