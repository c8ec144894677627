#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C and a request to terminate (SIGINT and SIGTERM; on Windows the
// console's Ctrl+C, Ctrl+Break and close) arrive as a signal on the event
// loop, while they are watched: the program stops in its own time instead of
// dying in the middle of a write. One at a time.
class StopSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopSignals)

public:
    explicit StopSignals(QObject *parent = nullptr);
    // The system's own handling comes back.
    ~StopSignals() override;

signals:
    void stopRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
