#pragma once

#include <QString>

class HttpError;

// What the user is told when the service refuses or cannot be reached: the
// one place that knows what its answers mean, so that every request
// (search, import, stream address) says the same thing about the same
// failure, and a later retry or client ID recovery has one place to start.
QString ServiceFailureText(const HttpError &error);

// The service refused the client ID: its requests cannot work until the user
// sets another one under Settings.
bool IsClientIdRefused(const HttpError &error);
