#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One copy of the program per user: a second start asks the running one to
// come to the front and ends, rather than writing the same settings and the
// same download folder beside it.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QString key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The key of the user running the program.
    static QString keyForUser();

    // True when a copy is running for this key: it has been asked to come to
    // the front, and this one should end.
    bool activateRunning();
    // Listens for later copies; each one that starts emits
    // activationRequested(). Only the same user can reach it.
    bool listen();

signals:
    void activationRequested();

private:
    QString m_key;
    QLocalServer *m_server = nullptr;
};
