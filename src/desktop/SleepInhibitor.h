#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Keeps the computer from going to sleep while it is active: through
// logind's inhibitor (org.freedesktop.login1 on the system bus, which
// elogind offers without systemd too), else the session's power manager
// (org.freedesktop.PowerManagement) or screen saver (org.freedesktop.ScreenSaver).
// Where none of them answers it does nothing, in silence. Every call is
// asynchronous: nothing waits for a bus.
class SleepInhibitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SleepInhibitor)

public:
    explicit SleepInhibitor(QObject *parent = nullptr);
    // Lets go of what it holds.
    ~SleepInhibitor() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // An inhibitor is held now (the answer to the last ask has come).
    bool isHeld() const;

signals:
    // An inhibitor was taken or let go of.
    void heldChanged(bool held);

private:
    enum class Way { Login, PowerManagement, ScreenSaver, None };

    void ask(Way way);
    void release();
    void letGo();

    struct Held;
    std::unique_ptr<Held> m_held;
    bool m_active = false;
    bool m_asking = false;
};
