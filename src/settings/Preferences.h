#pragma once

#include "settings/Settings.h"

#include <QObject>
#include <QString>

// The preferences in force while the program runs: the stored values that
// the window, the settings dialog, the queue and the service context read. Everyone reads them here and
// writes them here; nobody keeps a copy. A setter that changes nothing
// emits nothing.
//
// One changed(key) signal rather than one signal per value: the dialog's OK
// and a load write many values at once, and each reader cares about a few
// keys; a new value is a new key, not a new signal for every reader to
// connect.
class Preferences final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Preferences)

public:
    enum class Key {
        ShowImage,
        MinimizeToTray,
        NotifyFinished,
        Useragent,
        DownloadFolder,
        ClientID,
        RememberWindowPos,
        ThrottleDownload,
        ThrottleSpeed,
        WriteTags,
        ResultsLimit,
        FileNameTemplate,
        Language,
        Volume,
        AudioFormat,
        ProxyMode,
        ProxyHost,
        ProxyPort,
        ProxyUser,
        // Never stored with the settings: see ProxyPasswordKeeper.
        ProxyPassword,
        FollowInterval,
        SearchHistory,
    };
    Q_ENUM(Key)

    // Holds the values of an empty Settings, with the built-in user agent,
    // until the store's are set.
    explicit Preferences(QObject *parent = nullptr);
    ~Preferences() override;

    bool showImage() const { return m_values.ShowImage; }
    void setShowImage(bool value);
    bool minimizeToTray() const { return m_values.MinimizeToTray; }
    void setMinimizeToTray(bool value);
    bool notifyFinished() const { return m_values.NotifyFinished; }
    void setNotifyFinished(bool value);
    QString userAgent() const { return m_values.Useragent; }
    void setUserAgent(const QString &value);
    QString downloadFolder() const { return m_values.DownloadFolder; }
    void setDownloadFolder(const QString &value);
    QString clientId() const { return m_values.ClientID; }
    void setClientId(const QString &value);
    bool rememberWindowPos() const { return m_values.RememberWindowPos; }
    void setRememberWindowPos(bool value);
    bool throttleDownload() const { return m_values.ThrottleDownload; }
    void setThrottleDownload(bool value);
    // A step of ThrottleStepBits; one outside the table takes its nearest end.
    int throttleSpeed() const { return m_values.ThrottleSpeed; }
    void setThrottleSpeed(int value);
    // Finished downloads get their tracks' ID3 tags and covers.
    bool writeTags() const { return m_values.WriteTags; }
    void setWriteTags(bool value);
    // The listening volume, 0 to 100; a value outside takes its nearest end.
    int volume() const { return m_values.Volume; }
    void setVolume(int value);
    // The most rows a search or a listing gives; 0 is no limit.
    int resultsLimit() const { return m_values.ResultsLimit; }
    void setResultsLimit(int value);
    // The language chosen for the texts and formats ("de", …), empty for the
    // system's. The program reads it once, at start: a change applies at
    // the next one.
    QString language() const { return m_values.Language; }
    void setLanguage(const QString &value);

    // Which stream a new row fetches, and the file it makes of it.
    ::AudioFormat audioFormat() const { return m_values.Format; }
    void setAudioFormat(::AudioFormat value);

    // The latest searches and addresses, the newest first, at most
    // SearchHistorySize of them.
    static constexpr int SearchHistorySize = 20;
    QStringList searchHistory() const { return m_values.SearchHistory; }
    void setSearchHistory(const QStringList &value);

    // How new rows' files are named: "%title%" and the other fields, and
    // "/" for sub-folders (see ExpandFileNameTemplate).
    QString fileNameTemplate() const { return m_values.FileNameTemplate; }
    void setFileNameTemplate(const QString &value);

    // How the service is reached (see HttpProxy): directly, through the
    // environment's proxy, or through the one named here. The host is a
    // name or an address; the port 1 to 65535 (0: the proxy's usual 8080);
    // an empty user sends no credentials.
    ProxyMode proxyMode() const { return m_values.Proxy; }
    void setProxyMode(ProxyMode value);
    QString proxyHost() const { return m_values.ProxyHost; }
    void setProxyHost(const QString &value);
    int proxyPort() const { return m_values.ProxyPort; }
    void setProxyPort(int value);
    QString proxyUser() const { return m_values.ProxyUser; }
    void setProxyUser(const QString &value);
    // The proxy user's password, for this run: kept in memory only, and in
    // the keyring by ProxyPasswordKeeper, never in the settings.
    QString proxyPassword() const { return m_proxyPassword; }
    void setProxyPassword(const QString &value);

    // Hours between two checks of what is followed, 0 to MaxFollowInterval
    // (a week); 0 checks only when asked. A value outside takes its nearest
    // end.
    static constexpr int MaxFollowInterval = 7 * 24;
    int followInterval() const { return m_values.FollowInterval; }
    void setFollowInterval(int value);

    // The stored values, without the window's place, which is the window's
    // own.
    Settings stored() const { return m_values; }
    // Sets every stored value from loaded settings, in the store's order;
    // the window-place values are left to the window.
    void setStored(const Settings &values);

signals:
    void changed(Preferences::Key key);

private:
    template<typename T>
    void update(T &field, const T &value, Key key);

    Settings m_values;
    QString m_proxyPassword;
};
