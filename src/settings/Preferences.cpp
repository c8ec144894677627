/*
 * Passes each setter through one template, update, which compares, stores and then emits changed
 * with the value's key. Setters of bounded values adjust them first, so update compares what would
 * really be held. setStored sends loaded settings through the same setters, so readers take a load
 * as a run of single edits. The proxy password has its own field outside m_values, so neither
 * stored() nor setStored touches it.
 */
#include "settings/Preferences.h"

#include "settings/DefaultUserAgent.h"
#include "settings/SettingsStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

Preferences::Preferences(QObject *parent)
    : QObject(parent)
{
    // Written straight to the fields, since nobody can be connected to changed yet. Members not
    // named here keep what Settings gives them, such as a volume of 0.
    m_values.Useragent = DefaultUserAgent.toString();
    m_values.FileNameTemplate = u"%title%"_s;
    m_values.Proxy = ProxyMode::System;
    m_values.FollowInterval = 6;
}

Preferences::~Preferences() = default;

template<typename T>
void Preferences::update(T &field, const T &value, Key key)
{
    if (field == value)
        return;
    // Stored before the signal, so a directly connected slot reads the new value through the
    // getter. If that slot sets the same value again, the comparison above ends it.
    field = value;
    emit changed(key);
}

void Preferences::setShowImage(bool value)
{
    update(m_values.ShowImage, value, Key::ShowImage);
}

void Preferences::setMinimizeToTray(bool value)
{
    update(m_values.MinimizeToTray, value, Key::MinimizeToTray);
}

void Preferences::setNotifyFinished(bool value)
{
    update(m_values.NotifyFinished, value, Key::NotifyFinished);
}

void Preferences::setUserAgent(const QString &value)
{
    update(m_values.Useragent, value, Key::Useragent);
}

void Preferences::setDownloadFolder(const QString &value)
{
    update(m_values.DownloadFolder, value, Key::DownloadFolder);
}

void Preferences::setClientId(const QString &value)
{
    update(m_values.ClientID, value, Key::ClientID);
}

void Preferences::setRememberWindowPos(bool value)
{
    update(m_values.RememberWindowPos, value, Key::RememberWindowPos);
}

void Preferences::setThrottleDownload(bool value)
{
    update(m_values.ThrottleDownload, value, Key::ThrottleDownload);
}

void Preferences::setThrottleSpeed(int value)
{
    // The steps run from 0 to 6, so 9 becomes 6; when 6 is held already, that call emits nothing.
    update(m_values.ThrottleSpeed, ClampThrottleStep(value), Key::ThrottleSpeed);
}

void Preferences::setWriteTags(bool value)
{
    update(m_values.WriteTags, value, Key::WriteTags);
}

void Preferences::setAudioFormat(::AudioFormat value)
{
    update(m_values.Format, value, Key::AudioFormat);
}

void Preferences::setVolume(int value)
{
    update(m_values.Volume, std::clamp(value, 0, 100), Key::Volume);
}

void Preferences::setResultsLimit(int value)
{
    update(m_values.ResultsLimit, value, Key::ResultsLimit);
}

void Preferences::setLanguage(const QString &value)
{
    update(m_values.Language, value, Key::Language);
}

void Preferences::setFileNameTemplate(const QString &value)
{
    update(m_values.FileNameTemplate, value, Key::FileNameTemplate);
}

void Preferences::setProxyMode(ProxyMode value)
{
    update(m_values.Proxy, value, Key::ProxyMode);
}

void Preferences::setProxyHost(const QString &value)
{
    update(m_values.ProxyHost, value.trimmed(), Key::ProxyHost);
}

void Preferences::setProxyPort(int value)
{
    update(m_values.ProxyPort, ClampProxyPort(value), Key::ProxyPort);
}

void Preferences::setProxyUser(const QString &value)
{
    update(m_values.ProxyUser, value, Key::ProxyUser);
}

void Preferences::setProxyPassword(const QString &value)
{
    update(m_proxyPassword, value, Key::ProxyPassword);
}

void Preferences::setFollowInterval(int value)
{
    update(m_values.FollowInterval, std::clamp(value, 0, MaxFollowInterval), Key::FollowInterval);
}

void Preferences::setSearchHistory(const QStringList &value)
{
    // Cuts from the end, where the oldest entries are: of 25 the first 20 stay, and a shorter list
    // is kept whole.
    update(m_values.SearchHistory, value.mid(0, SearchHistorySize), Key::SearchHistory);
}

void Preferences::setStored(const Settings &values)
{
    setShowImage(values.ShowImage);
    setMinimizeToTray(values.MinimizeToTray);
    setNotifyFinished(values.NotifyFinished);
    setUserAgent(values.Useragent);
    setDownloadFolder(values.DownloadFolder);
    setClientId(values.ClientID);
    setRememberWindowPos(values.RememberWindowPos);
    setThrottleDownload(values.ThrottleDownload);
    setThrottleSpeed(values.ThrottleSpeed);
    setWriteTags(values.WriteTags);
    setFileNameTemplate(values.FileNameTemplate);
    setLanguage(values.Language);
    setResultsLimit(values.ResultsLimit);
    setVolume(values.Volume);
    setAudioFormat(values.Format);
    // A slot connected directly to changed runs here while host, port and user are still the
    // former ones; the complete proxy is in place only after setProxyUser.
    setProxyMode(values.Proxy);
    setProxyHost(values.ProxyHost);
    setProxyPort(values.ProxyPort);
    setProxyUser(values.ProxyUser);
    setFollowInterval(values.FollowInterval);
    setSearchHistory(values.SearchHistory);
}
