#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

class QSettings;

// The fifteen persisted options, in the order in which they are read.
enum class SettingId {
    ShowImage,
    MinimizeToTray,
    NotifyFinished,
    Useragent,
    DownloadFolder,
    ClientID,
    RememberWindowPos,
    PosLeft,
    PosTop,
    Width,
    Height,
    DownloadsPanel,
    Window,
    ThrottleDownload,
    ThrottleSpeed,
};

// What a stored value is: a flag and a number are 32-bit integers, a text a
// plain string. A flag reads true for any non-zero number.
enum class SettingKind { Flag, Number, Text };

// Whoever owns the live settings: the store pushes each loaded value into it
// as soon as it is read and asks it for the current values when saving.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;

    // value holds a bool (flag), an int (number) or a QString (text).
    virtual void applySetting(SettingId id, const QVariant &value) = 0;
    virtual QVariant currentSetting(SettingId id) const = 0;
    // Runs after a load that was not stopped by a bad value, also when the
    // store could not be opened.
    virtual void settingsLoaded() = 0;
};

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

    // Applies every value in reading order, each as soon as it is read; the
    // default of a missing value is applied in its place. The window-place
    // values are read only when RememberWindowPos has just loaded as true, and
    // a missing one is left alone. A value of the wrong type, and every value
    // after it, takes its default, as every value does when the store cannot
    // be opened; then ERegistryException tells what failed.
    void load(SettingsTarget &target);

    // Writes all fifteen values in saving order; returns false when the store
    // could not be opened, in which case nothing was written.
    bool save(const SettingsTarget &target);

    static QString name(SettingId id);
    static SettingKind kind(SettingId id);

private:
    bool open();
    QVariant read(SettingId id) const;

    QSettings &m_settings;
};

// The user's Downloads folder, or the empty text when the system names none.
QString KnownDownloadsFolder();

// Bits per second of a throttle step 0 to 6; a step outside that range takes
// the rate of the nearest end.
quint64 ThrottleStepBits(int step);
int ClampThrottleStep(int step);

inline constexpr int ThrottleStepCount = 7;
