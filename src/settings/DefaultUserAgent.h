#pragma once

#include <QStringView>

// What the channels send until the settings name another agent, and the
// settings' default: one text, so that a first run and a fresh channel agree.
inline constexpr QStringView DefaultUserAgent = u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate";
