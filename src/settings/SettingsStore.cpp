#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "settings/DefaultUserAgent.h"

using namespace Qt::StringLiterals;

namespace {

// How a table entry reaches its member, and what the member takes when the
// store has no usable value.
struct Flag
{
    bool Settings::*member;
    bool fallback;
};
struct Number
{
    int Settings::*member;
    int fallback;
};
struct Text
{
    QString Settings::*member;
    QStringView fallback;
    // The most characters it may have; 0 for any number.
    int maxLength = 0;
};
// A choice stored by its name.
struct Choice
{
    ProxyMode Settings::*member;
    ProxyMode fallback;
};
// The Downloads folder is looked up when needed: it depends on the user.
struct Folder
{
    QString Settings::*member;
};
// A window-place value: read only while the place is remembered, and empty
// when missing.
struct Place
{
    std::optional<int> Settings::*member;
};
// One of a fixed set of values, kept by its name; a missing name, or one
// that names no value, takes the fallback.
struct Format
{
    AudioFormat Settings::*member;
    AudioFormat fallback;
};

// A list of texts; none when missing.
struct TextList
{
    QStringList Settings::*member;
};

using Binding = std::variant<Flag, Number, Text, Folder, Place, Format, Choice, TextList>;

struct SettingDefinition
{
    QStringView name;
    Binding binding;
    std::size_t savingPosition;
};

template<typename... Visitors>
struct Overloaded : Visitors...
{
    using Visitors::operator()...;
};
// Clang before 17 deduces no template arguments for an aggregate.
template<typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Reading order, on which the window-place rule relies: RememberWindowPos
// is read before the place. savingPosition is an entry's place in the saving
// order, which puts the window's state before its size.
constexpr std::array definitions{
    SettingDefinition{u"ShowImage", Flag{&Settings::ShowImage, true}, 0},
    SettingDefinition{u"MinimizeToTray", Flag{&Settings::MinimizeToTray, true}, 1},
    SettingDefinition{u"NotifyFinished", Flag{&Settings::NotifyFinished, true}, 2},
    SettingDefinition{u"Useragent", Text{&Settings::Useragent, DefaultUserAgent, MaxTextLength}, 3},
    SettingDefinition{u"DownloadFolder", Folder{&Settings::DownloadFolder}, 4},
    SettingDefinition{u"ClientID", Text{&Settings::ClientID, u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S", MaxTextLength}, 5},
    SettingDefinition{u"RememberWindowPos", Flag{&Settings::RememberWindowPos, false}, 6},
    SettingDefinition{u"PosLeft", Place{&Settings::PosLeft}, 7},
    SettingDefinition{u"PosTop", Place{&Settings::PosTop}, 8},
    SettingDefinition{u"Width", Place{&Settings::Width}, 10},
    SettingDefinition{u"Height", Place{&Settings::Height}, 11},
    SettingDefinition{u"DownloadsPanel", Place{&Settings::DownloadsPanel}, 12},
    SettingDefinition{u"Window", Place{&Settings::Window}, 9},
    SettingDefinition{u"ThrottleDownload", Flag{&Settings::ThrottleDownload, true}, 13},
    SettingDefinition{u"ThrottleSpeed", Number{&Settings::ThrottleSpeed, 2}, 14},
    SettingDefinition{u"WriteTags", Flag{&Settings::WriteTags, true}, 15},
    SettingDefinition{u"FileNameTemplate", Text{&Settings::FileNameTemplate, u"%title%"}, 16},
    SettingDefinition{u"Language", Text{&Settings::Language, u""}, 17},
    SettingDefinition{u"ResultsLimit", Number{&Settings::ResultsLimit, 0}, 18},
    SettingDefinition{u"Volume", Number{&Settings::Volume, 80}, 19},
    SettingDefinition{u"AudioFormat", Format{&Settings::Format, AudioFormat::Mp3First}, 20},
    SettingDefinition{u"ProxyMode", Choice{&Settings::Proxy, ProxyMode::System}, 21},
    SettingDefinition{u"ProxyHost", Text{&Settings::ProxyHost, u"", MaxTextLength}, 22},
    SettingDefinition{u"ProxyPort", Number{&Settings::ProxyPort, 0}, 23},
    SettingDefinition{u"ProxyUser", Text{&Settings::ProxyUser, u"", MaxTextLength}, 24},
    SettingDefinition{u"FollowInterval", Number{&Settings::FollowInterval, 6}, 25},
    SettingDefinition{u"SearchHistory", TextList{&Settings::SearchHistory}, 26},
};

constexpr std::array<std::pair<ProxyMode, QStringView>, 3> proxyModeNames{{
    {ProxyMode::None, u"None"},
    {ProxyMode::System, u"System"},
    {ProxyMode::Manual, u"Manual"},
}};

// Indexes into the table in saving order. A saving position given twice
// leaves another unused, which stops the build.
constexpr auto savingOrder = [] {
    std::array<std::size_t, definitions.size()> order{};
    std::array<bool, definitions.size()> taken{};
    for (std::size_t index = 0; index < definitions.size(); ++index) {
        order.at(definitions[index].savingPosition) = index;
        taken.at(definitions[index].savingPosition) = true;
    }
    if (std::find(taken.begin(), taken.end(), false) != taken.end())
        throw std::logic_error("a saving position is given twice");
    return order;
}();

// What a stored value is: a flag and a number are 32-bit integers, a text a
// plain string. A flag reads true for any non-zero number.
enum class SettingKind { Flag, Number, Text, TextList };

SettingKind kind(const Binding &binding)
{
    return std::visit(Overloaded{
                          [](const Flag &) { return SettingKind::Flag; },
                          [](const Number &) { return SettingKind::Number; },
                          [](const Text &) { return SettingKind::Text; },
                          [](const Folder &) { return SettingKind::Text; },
                          [](const Place &) { return SettingKind::Number; },
                          [](const Format &) { return SettingKind::Text; },
                          [](const Choice &) { return SettingKind::Text; },
                          [](const TextList &) { return SettingKind::TextList; },
                      },
                      binding);
}

// The member's value as the store keeps it; none for an empty window place.
QVariant storedValue(const SettingDefinition &setting, const Settings &settings)
{
    return std::visit(Overloaded{
                          [&](const Flag &flag) { return QVariant(settings.*flag.member ? 1 : 0); },
                          [&](const Number &number) { return QVariant(settings.*number.member); },
                          [&](const Text &text) { return QVariant(settings.*text.member); },
                          [&](const Folder &folder) { return QVariant(settings.*folder.member); },
                          [&](const Place &place) {
                              const std::optional<int> &value = settings.*place.member;
                              return value ? QVariant(*value) : QVariant();
                          },
                          [&](const Format &format) { return QVariant(AudioFormatName(settings.*format.member)); },
                          [&](const Choice &choice) { return QVariant(ProxyModeName(settings.*choice.member)); },
                          [&](const TextList &list) { return QVariant(settings.*list.member); },
                      },
                      setting.binding);
}

// Sets the member from what was read (a bool, an int or a QString), or to
// its default when nothing was.
void assign(const SettingDefinition &setting, const QVariant &read, Settings &settings)
{
    const bool found = read.isValid();
    std::visit(
        Overloaded{
            [&](const Flag &flag) { settings.*flag.member = found ? read.toBool() : flag.fallback; },
            [&](const Number &number) { settings.*number.member = found ? read.toInt() : number.fallback; },
            [&](const Text &text) { settings.*text.member = found ? read.toString() : text.fallback.toString(); },
            [&](const Folder &folder) { settings.*folder.member = found ? read.toString() : KnownDownloadsFolder(); },
            [&](const Place &place) {
                settings.*place.member = found ? std::optional<int>(read.toInt()) : std::nullopt;
            },
            [&](const Format &format) {
                settings.*format.member =
                    found ? AudioFormatNamed(read.toString()).value_or(format.fallback) : format.fallback;
            },
            [&](const Choice &choice) {
                // read() lets only a known name through.
                settings.*choice.member =
                    found ? ProxyModeNamed(read.toString()).value_or(choice.fallback) : choice.fallback;
            },
            [&](const TextList &list) { settings.*list.member = found ? read.toStringList() : QStringList(); },
        },
        setting.binding);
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

QVariant read(const QSettings &store, const SettingDefinition &setting)
{
    QVariant stored = store.value(setting.name.toString());
    const auto wrongType = [&] {
        return ERegistryException(
            QCoreApplication::translate("SettingsStore", "Invalid data type for '%1'").arg(setting.name).toStdString());
    };

    const SettingKind settingKind = kind(setting.binding);
    if (settingKind == SettingKind::TextList) {
        // An INI file gives a list of one text back as that text, and an
        // empty list as no value.
        switch (stored.typeId()) {
        case QMetaType::UnknownType: return QStringList();
        case QMetaType::QString: return QStringList{stored.toString()};
        case QMetaType::QStringList: return stored;
        default: throw wrongType();
        }
    }
    if (settingKind == SettingKind::Text) {
        if (stored.typeId() != QMetaType::QString)
            throw wrongType();
        // A value far too long for what it is would only cost every request
        // that carries it, and the window that shows it.
        const Text *text = std::get_if<Text>(&setting.binding);
        if (text && text->maxLength > 0 && stored.toString().size() > text->maxLength) {
            throw ERegistryException(QCoreApplication::translate("SettingsStore",
                                                                 "The value of '%1' is longer than %n characters",
                                                                 nullptr, text->maxLength)
                                         .arg(setting.name)
                                         .toStdString());
        }
        if (std::holds_alternative<Choice>(setting.binding) && !ProxyModeNamed(stored.toString())) {
            throw ERegistryException(
                QCoreApplication::translate("SettingsStore", "Invalid value for '%1'").arg(setting.name).toStdString());
        }
        return stored;
    }
    const std::optional<int> number = readInteger(stored, storeKeepsTypes(store));
    if (!number)
        throw wrongType();
    if (settingKind == SettingKind::Flag)
        return *number != 0;
    return *number;
}

} // namespace

SettingsStore::SettingsStore(QSettings &settings)
    : m_settings(settings)
{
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

void SettingsStore::load(Settings &settings)
{
    // After a failure the program still needs a client ID, a user agent and
    // a download folder that work: the value that failed and every one not
    // yet read take their defaults, and the failure is reported once the
    // values are in place.
    std::optional<ERegistryException> failure;
    if (!open()) {
        failure.emplace(QCoreApplication::translate("SettingsStore", "The settings could not be read from %1.")
                            .arg(QDir::toNativeSeparators(m_settings.fileName()))
                            .toStdString());
    }
    for (const SettingDefinition &setting : definitions) {
        // RememberWindowPos comes before the window place in reading order.
        const bool skipped = std::holds_alternative<Place>(setting.binding) && !settings.RememberWindowPos;
        QVariant value;
        if (!failure && !skipped && m_settings.contains(setting.name.toString())) {
            try {
                value = read(m_settings, setting);
            } catch (const ERegistryException &error) {
                failure = error;
            }
        }
        assign(setting, value, settings);
    }
    if (failure)
        throw *failure;
}

bool SettingsStore::save(const Settings &settings)
{
    if (!open())
        return false;
    for (const std::size_t index : savingOrder) {
        const SettingDefinition &setting = definitions.at(index);
        const QVariant value = storedValue(setting, settings);
        if (value.isValid())
            m_settings.setValue(setting.name.toString(), value);
    }
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool SettingsStore::saveText(const Settings &settings, QString Settings::*member)
{
    if (!open())
        return false;
    for (const SettingDefinition &setting : definitions) {
        if (const Text *text = std::get_if<Text>(&setting.binding); text && text->member == member)
            m_settings.setValue(setting.name.toString(), storedValue(setting, settings));
    }
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

QStringList SettingsStore::names(const Settings &settings)
{
    QStringList held;
    for (const SettingDefinition &setting : definitions) {
        if (storedValue(setting, settings).isValid())
            held << setting.name.toString();
    }
    return held;
}

std::unique_ptr<QSettings> openUserStore()
{
    auto settings =
        std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope, u"Nordvane"_s, u"Wavecrate"_s);
    settings->setFallbacksEnabled(false);
    return settings;
}

QString StoredLanguage()
{
    Settings settings;
    try {
        SettingsStore(*openUserStore()).load(settings);
    } catch (const ERegistryException &) {
        // A failed load still completes the values: the language read, or
        // the default from the failing value on. The window loads them again
        // and tells the user.
        return settings.Language;
    }
    return settings.Language;
}

QString KnownDownloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QDir::toNativeSeparators(folder);
}

int ClampProxyPort(int port)
{
    return std::clamp(port, 0, 65535);
}

QString ProxyModeName(ProxyMode mode)
{
    for (const auto &[value, name] : proxyModeNames) {
        if (value == mode)
            return name.toString();
    }
    return {};
}

std::optional<ProxyMode> ProxyModeNamed(const QString &name)
{
    for (const auto &[value, known] : proxyModeNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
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
