#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Fallback {
    Value, // a fixed default
    DownloadsFolder, // looked up when needed
    LeaveAlone, // a window-place value: nothing is applied
};

struct SettingDefinition
{
    SettingId id;
    QStringView name;
    SettingKind kind;
    Fallback fallback;
    QVariant defaultValue;
};

// Reading order; the saving order below names the same settings by id.
const std::array<SettingDefinition, 15> &definitions()
{
    static const std::array<SettingDefinition, 15> table{{
        {SettingId::ShowImage, u"ShowImage", SettingKind::Flag, Fallback::Value, true},
        {SettingId::MinimizeToTray, u"MinimizeToTray", SettingKind::Flag, Fallback::Value, true},
        {SettingId::NotifyFinished, u"NotifyFinished", SettingKind::Flag, Fallback::Value, true},
        {SettingId::Useragent, u"Useragent", SettingKind::Text, Fallback::Value,
         u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s},
        {SettingId::DownloadFolder, u"DownloadFolder", SettingKind::Text, Fallback::DownloadsFolder, {}},
        {SettingId::ClientID, u"ClientID", SettingKind::Text, Fallback::Value, u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s},
        {SettingId::RememberWindowPos, u"RememberWindowPos", SettingKind::Flag, Fallback::Value, false},
        {SettingId::PosLeft, u"PosLeft", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::PosTop, u"PosTop", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::Width, u"Width", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::Height, u"Height", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::DownloadsPanel, u"DownloadsPanel", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::Window, u"Window", SettingKind::Number, Fallback::LeaveAlone, {}},
        {SettingId::ThrottleDownload, u"ThrottleDownload", SettingKind::Flag, Fallback::Value, true},
        {SettingId::ThrottleSpeed, u"ThrottleSpeed", SettingKind::Number, Fallback::Value, 2},
    }};
    return table;
}

constexpr std::array savingOrder{
    SettingId::ShowImage,
    SettingId::MinimizeToTray,
    SettingId::NotifyFinished,
    SettingId::Useragent,
    SettingId::DownloadFolder,
    SettingId::ClientID,
    SettingId::RememberWindowPos,
    SettingId::PosLeft,
    SettingId::PosTop,
    SettingId::Window,
    SettingId::Width,
    SettingId::Height,
    SettingId::DownloadsPanel,
    SettingId::ThrottleDownload,
    SettingId::ThrottleSpeed,
};

const SettingDefinition &definition(SettingId id)
{
    return definitions()[static_cast<std::size_t>(id)];
}

bool isWindowPlace(SettingId id)
{
    return id >= SettingId::PosLeft && id <= SettingId::Window;
}

// The Windows registry keeps a value's type; a file-backed store keeps text
// only, where a number is a text of decimal digits.
bool storeKeepsTypes(const QSettings &settings)
{
#ifdef Q_OS_WIN
    return settings.format() == QSettings::NativeFormat;
#else
    Q_UNUSED(settings);
    return false;
#endif
}

std::optional<int> readInteger(const QVariant &stored, bool typedStore)
{
    switch (stored.typeId()) {
    case QMetaType::Int: return stored.toInt();
    case QMetaType::UInt: return static_cast<int>(stored.toUInt());
    case QMetaType::QString: {
        if (typedStore)
            return std::nullopt;
        bool ok = false;
        const int value = stored.toString().toInt(&ok, 10);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

} // namespace

SettingsStore::SettingsStore(QSettings &settings)
    : m_settings(settings)
{
}

QString SettingsStore::name(SettingId id)
{
    return definition(id).name.toString();
}

SettingKind SettingsStore::kind(SettingId id)
{
    return definition(id).kind;
}

bool SettingsStore::open()
{
    if (m_settings.status() != QSettings::NoError)
        return false;
    if (!storeKeepsTypes(m_settings)) {
        // Opening creates the key: an empty file stands for it.
        const QFileInfo file(m_settings.fileName());
        if (!file.exists()) {
            if (!QDir().mkpath(file.absolutePath()))
                return false;
            QFile create(file.absoluteFilePath());
            if (!create.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return m_settings.isWritable();
}

QVariant SettingsStore::read(SettingId id) const
{
    const SettingDefinition &setting = definition(id);
    QVariant stored = m_settings.value(setting.name.toString());
    const auto wrongType = [&] {
        return ERegistryException(u"Invalid data type for '%1'"_s.arg(setting.name).toStdString());
    };

    if (setting.kind == SettingKind::Text) {
        if (stored.typeId() != QMetaType::QString)
            throw wrongType();
        return stored;
    }
    const std::optional<int> number = readInteger(stored, storeKeepsTypes(m_settings));
    if (!number)
        throw wrongType();
    if (setting.kind == SettingKind::Flag)
        return *number != 0;
    return *number;
}

void SettingsStore::load(SettingsTarget &target)
{
    // After a failure the program still needs a client ID, a user agent and
    // a download folder that work: the value that failed and every one not
    // yet read take their defaults, and the failure is reported once the
    // values are in place.
    std::optional<ERegistryException> failure;
    if (!open()) {
        failure.emplace(
            u"The settings could not be read from %1."_s.arg(QDir::toNativeSeparators(m_settings.fileName()))
                .toStdString());
    }
    bool rememberWindowPos = false;
    for (const SettingDefinition &setting : definitions()) {
        if (isWindowPlace(setting.id) && !rememberWindowPos)
            continue;
        QVariant value;
        if (!failure && m_settings.contains(setting.name.toString())) {
            try {
                value = read(setting.id);
            } catch (const ERegistryException &error) {
                failure = error;
            }
        }
        if (!value.isValid()) {
            switch (setting.fallback) {
            case Fallback::Value: value = setting.defaultValue; break;
            case Fallback::DownloadsFolder: value = KnownDownloadsFolder(); break;
            case Fallback::LeaveAlone: continue;
            }
        }
        if (setting.id == SettingId::RememberWindowPos)
            rememberWindowPos = value.toBool();
        target.applySetting(setting.id, value);
    }
    target.settingsLoaded();
    if (failure)
        throw *failure;
}

bool SettingsStore::save(const SettingsTarget &target)
{
    if (!open())
        return false;
    for (const SettingId id : savingOrder) {
        const SettingDefinition &setting = definition(id);
        const QVariant current = target.currentSetting(id);
        switch (setting.kind) {
        case SettingKind::Flag: m_settings.setValue(setting.name.toString(), current.toBool() ? 1 : 0); break;
        case SettingKind::Number: m_settings.setValue(setting.name.toString(), current.toInt()); break;
        case SettingKind::Text: m_settings.setValue(setting.name.toString(), current.toString()); break;
        }
    }
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

QString KnownDownloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QDir::toNativeSeparators(folder);
}

int ClampThrottleStep(int step)
{
    return std::clamp(step, 0, ThrottleStepCount - 1);
}

quint64 ThrottleStepBits(int step)
{
    static constexpr std::array<quint64, ThrottleStepCount> multipliers{1, 2, 5, 10, 15, 30, 60};
    return multipliers[static_cast<std::size_t>(ClampThrottleStep(step))] * 1048576ULL;
}
