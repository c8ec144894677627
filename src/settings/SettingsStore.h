#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

// A stored value whose type is not the one its setting is kept as.
class ERegistryException final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads and writes the settings in one per-user store (the registry key
// HKCU\Software\Nordvane\Wavecrate on Windows, the matching native store
// elsewhere).
class SettingsStore final
{
public:
    explicit SettingsStore(QSettings &settings);

    // Fills every member of settings; a missing value takes its default. The
    // window-place values are read only when RememberWindowPos has loaded as
    // true, and a missing one stays empty. A value of the wrong type, a text
    // longer than its setting takes (MaxTextLength for the client ID, the
    // user agent and the proxy's host and user) or a ProxyMode that names no
    // mode, and every value after it, takes its default, as every value does
    // when the store cannot be opened; then, with settings complete,
    // ERegistryException tells what failed.
    void load(Settings &settings);

    // Writes the values in saving order, leaving an empty window-place value
    // as it is in the store; returns false when the store could not be
    // opened, in which case nothing was written.
    bool save(const Settings &settings);

    // Writes the one text value that member names, now rather than when the
    // window closes; false when the store could not be opened or written.
    bool saveText(const Settings &settings, QString Settings::*member);

    // The store's names of the values that settings holds, in reading order:
    // all but the empty window-place values.
    static QStringList names(const Settings &settings);

private:
    bool open();

    QSettings &m_settings;
};

// The user's own store: the platform's native one (the registry on Windows)
// unless QSettings' default format says otherwise, as in the tests. Only the
// user's own key counts: a value missing there takes its default, never one
// from the organisation's or the system's store.
std::unique_ptr<QSettings> openUserStore();

// The language stored in the user's store, read before any window exists;
// empty for the system's, and when the store cannot be read (the window
// reports that when it loads the settings).
QString StoredLanguage();

// The user's Downloads folder, or the empty text when the system names none.
QString KnownDownloadsFolder();

// Bits per second of a throttle step 0 to 6; a step outside that range takes
// the rate of the nearest end.
quint64 ThrottleStepBits(int step);
int ClampThrottleStep(int step);

inline constexpr int ThrottleStepCount = 7;

// The longest client ID, user agent, proxy host or user that the store reads.
inline constexpr int MaxTextLength = 1000;

// A proxy port 0 (the proxy's usual one) to 65535; one outside takes the
// nearest end.
int ClampProxyPort(int port);

// ProxyMode's names in the store, and the mode a name stands for.
QString ProxyModeName(ProxyMode mode);
std::optional<ProxyMode> ProxyModeNamed(const QString &name);
