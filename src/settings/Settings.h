#pragma once

#include <QString>
#include <QStringList>

#include "settings/AudioFormat.h"

#include <optional>

// How the channels reach the service: directly, through the proxy that the
// environment names (https_proxy, all_proxy, no_proxy), or through the one
// the settings name.
enum class ProxyMode { None, System, Manual };

// The stored values. SettingsStore's table names each member's key,
// kind, default and place in the reading and saving order; a window-place
// value is empty when the store gave none, and an empty one is left alone.
// A Settings that is only constructed holds no defaults: load() fills them.
struct Settings
{
    bool ShowImage = false;
    bool MinimizeToTray = false;
    bool NotifyFinished = false;
    QString Useragent;
    QString DownloadFolder;
    QString ClientID;
    bool RememberWindowPos = false;
    std::optional<int> PosLeft;
    std::optional<int> PosTop;
    std::optional<int> Width;
    std::optional<int> Height;
    std::optional<int> DownloadsPanel;
    std::optional<int> Window;
    bool ThrottleDownload = false;
    int ThrottleSpeed = 0;
    bool WriteTags = false;
    QString FileNameTemplate;
    // The language of the texts, "en", "de", …; empty for the system's.
    QString Language;
    // The most rows a search gives; 0 is no limit.
    int ResultsLimit = 0;
    // The listening volume, 0 to 100.
    int Volume = 0;
    AudioFormat Format = AudioFormat::Mp3First;
    // Stored by name. The proxy's password is no setting: the system's
    // keyring keeps it (ProxyPasswordKeeper).
    ProxyMode Proxy = ProxyMode::None;
    QString ProxyHost;
    int ProxyPort = 0;
    QString ProxyUser;
    // Hours between two checks of the followed addresses; 0 checks only
    // when asked.
    int FollowInterval = 0;
    // The latest searches, the newest first.
    QStringList SearchHistory;

    bool operator==(const Settings &) const = default;
};
